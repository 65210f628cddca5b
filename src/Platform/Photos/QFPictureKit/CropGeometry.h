#pragma once

#include <QRect>

#include <optional>

/// What a crop frame is held to.
struct CropOption {
    enum class Kind {
        free,
        /// The frame keeps the proportions of `size`.
        ratio,
        /// The same, and what it cuts is to be redrawn at exactly `size`.
        pixels,
    };

    Kind kind = Kind::free;
    QSize size;

    /// Width ÷ height; none for a free frame.
    std::optional<double> aspect() const;
    bool operator==(const CropOption&) const = default;
};

/// A frame within a picture, in the picture's pixels.
class CropFrame {
public:
    /// The largest that the proportions allow, centred.
    CropFrame(QSize picture, std::optional<double> aspect);

    QRectF rect() const { return m_rect; }
    /// Whole pixels inside the picture, and never empty.
    QRect pixelRect() const;

    /// The frame after those edges have been pulled by `way`; without edges the whole frame moves. It stays inside the
    /// picture, keeps its proportions, and gets no side below `minimumSide` where there is room for that.
    CropFrame dragged(Qt::Edges edges, QPointF way, double minimumSide) const;
    /// The frame when what it shows is enlarged by `factor`: smaller about its centre, within the same limits.
    CropFrame zoomed(double factor, double minimumSide) const;

private:
    void placeInside(QRectF rect);

    QSize m_picture;
    std::optional<double> m_aspect;
    QRectF m_rect;
};
