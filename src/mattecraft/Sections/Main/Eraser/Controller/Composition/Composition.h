#pragma once

#include "mattecraft/Sections/IDCardMade/Beauty/BeautyOption.h"

#include <QImage>
#include <QTransform>

#include <optional>
#include <vector>

// A composition as plain values, which any thread may draw. The screen and the saved file are drawn by the same
// functions.

/// What lies under the layers. Its size is the composition's, in pixels.
struct Background {
    /// The picture lies on white, as it will in the saved JPEG.
    static Background ofPicture(const QImage& picture) { return {picture.size(), Qt::white, picture}; }

    bool isTransparent() const { return color.alpha() == 0; }
    /// A part of it, stretched to `newSize`. None when either is empty or too large to be drawn.
    std::optional<Background> cropped(const QRect& pixels, QSize newSize) const;

    bool operator==(const Background&) const = default;

    QSize size{0, 0};
    QColor color = Qt::transparent;
    /// Null for a plain colour.
    QImage picture;
};

struct PlacedPicture {
    QImage picture;
    /// Still to be applied to the picture.
    QFBeautyOptionState look;
    QRectF rect;
    /// From `rect` to the composition's points.
    QTransform transform;

    bool operator==(const PlacedPicture&) const = default;
};

struct Composition {
    /// Whether no layer is scaled or turned.
    bool allLayersUntransformed() const;

    Background background;
    /// The size on the screen, to which the layers' places refer.
    QSizeF shownSize;
    /// Back to front.
    std::vector<PlacedPicture> layers;

    /// What a saved picture would show alike; pictures that share their pixels are told alike at once.
    bool operator==(const Composition&) const = default;
};

/// Draws the composition at that size. Null when no such picture can be made.
QImage compose(const Composition& composition, QSize size);

/// The picture with its saturation, brightness, smoothing and whitening applied, in that order.
QImage withLook(QImage picture, const QFBeautyOptionState& look);

/// Draws a large picture smoothly, and keeps the reduced copy that makes drawing it again quick.
class PictureDrawer {
public:
    void draw(QPainter& painter, const QRectF& rect, const QImage& picture);

private:
    const QImage& reduced(const QImage& picture, QSize size);

    qint64 m_pictureKey = 0;
    QImage m_reduced;
};

struct OutputRules {
    bool isPng = true;
    /// The photo whose resolution a smaller composition is brought up to.
    std::optional<QSize> enlargeTo;
};

/// The saved picture's size: the background's, unless a layer is transformed. Then it is enlarged to the photo, and a
/// PNG to a shorter side of 400 pixels.
QSize outputSize(const Composition& composition, const OutputRules& rules);
/// The composition as a PNG or a JPEG file; empty on failure, and for a PNG with nothing opaque on it, which would be
/// saved as an empty picture.
QByteArray encoded(const Composition& composition, QSize size, bool isPng);
