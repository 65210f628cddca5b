/*
 * Sets up a small canvas with a red translucent pen and an eraser, both 25 points wide, and turns
 * lists of points into the touch calls of a held stroke. Tests then read the result back pixel by
 * pixel.
 */
#pragma once

#include "mattecraft/Painting/Canvas.h"
#include "support/Fixture.h"
#include "support/Pictures.h"

/// A canvas with the two brushes of manual erase; the restore pen is in hand.
class PaintingFixture : public Fixture {
protected:
    static constexpr QSize kSize{200, 100};
    static constexpr QRgb kClear = 0;
    /// The overlay as the canvas stores it.
    static constexpr QRgb kKept = qRgba(204, 0, 0, 204);
    // Stored colours are multiplied by alpha, so red at 0.8 becomes 255 × 0.8 = 204 in both red
    // and alpha.
    static inline const QColor kOverlay = QColor::fromRgbF(1, 0, 0, 0.8F);

    PaintingFixture()
    {
        pen->color = kOverlay;
        pen->setPointSize(25);
        eraser->setPointSize(25);
    }

    /// Stretches the picture over the whole canvas.
    void place(const QImage& image, RenderDecalType type = RenderDecalType::normal, std::optional<QString> id = {})
    {
        canvas.renderDecal({100, 50}, kSize, (*canvas.makeTexture(image, id))->id(), 0, type);
    }

    void placeMask() { place(solidPicture(kSize, kOverlay)); }

    void hold(QPointF point)
    {
        // A line starts only once the press has lasted this long.
        canvas.touchesBegan({point});
        advance(100ms);
    }

    void stroke(const std::vector<QPointF>& points)
    {
        hold(points.front());
        // The first point is sent again as a move, so a stroke of one point is a press that never
        // travels.
        for (const QPointF point : points)
            canvas.touchesMoved({point});
        canvas.touchesEnded({points.back()});
    }

    void strokeAcross(double y) { stroke({{20, y}, {60, y}, {100, y}, {140, y}, {180, y}}); }

    QRgb pixel(int x, int y) const { return canvas.picture().pixel(x, y); }
    // Compares with a picture of `kSize`, so it is meant for a canvas whose size was not changed.
    bool isBlank() const { return largestDifference(canvas.picture(), solidPicture(kSize, Qt::transparent)) == 0; }

    // Declared before the brushes because their initialisers call it, and members are initialised
    // in this order.
    Canvas canvas{kSize};
    std::shared_ptr<Brush> pen = canvas.defaultBrush();
    std::shared_ptr<Brush> eraser = canvas.registerBrush<Eraser>("Eraser");
};
