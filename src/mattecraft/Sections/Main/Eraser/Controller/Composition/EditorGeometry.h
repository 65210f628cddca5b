#pragma once

#include <QImage>
#include <QRectF>

/// Where the composition lies on the screen, and the layers in the composition. Measures are in points unless they
/// are those of a picture.
namespace EditorGeometry {

/// A layer's frame is its picture's rectangle with this much room for the handles on every side.
inline constexpr double kLayerMargin = 16;

/// What the composition leaves free for the bottom bar, above the bottom inset. A panel reserves its own height.
inline constexpr int kBottomBarReserve = 90;

/// The screen as the editor finds it at the moment.
struct Stage {
    QSizeF screen;
    /// The status bar, and the navigation bar while that shows.
    double topBar = 0;
    double bottomInset = 0;
    /// An editor that opened on a plain colour keeps wide pictures off the screen's edges.
    bool hasSideMargins = false;
};

/// The place of a picture between the top bar and the reserve.
QRectF fitRect(const QSizeF& picture, double reserve, const Stage& stage);
/// The place of the square on which an editor opens with a plain colour.
QRectF colorSquare(const Stage& stage);

QRectF frameAround(const QRectF& pictureRect);
QRectF pictureArea(const QRectF& frame);
/// Where a rectangle of the picture lies when the picture is shown at `shownSize`.
QRectF shownRect(const QRectF& pixels, const QSizeF& picture, const QSizeF& shownSize);

/// How far cut-out layers move, along both axes, after the composition was scaled by `factor`.
double layerShift(double factor, const QString& phoneType);
/// The frame of a layer whose composition is shown at another size: its centre keeps its share of the width and of
/// the height, and its picture is scaled as much as the composition's shorter side allows.
QRectF keptInPlace(const QRectF& frame, const QSizeF& oldSize, const QSizeF& newSize);
/// The same for a composition of which only `region` is shown, at `size`: the frame is one in the whole composition,
/// and the result one in what is shown.
QRectF arrangedFrame(const QRectF& frame, const QRectF& region, const QSizeF& size);
/// The other way round: where a layer shown at `frame` lies in the whole composition.
QRectF frameInRegion(const QRectF& frame, const QRectF& region, const QSizeF& size);
/// The largest rectangle of that shape within `whole`, about its middle.
QRectF shapeWithin(const QRectF& whole, const QSizeF& shape);

/// The frame of a cut-out in a template's slot, which is in the background's pixels: fitted into the slot and centred
/// in it. A cut-out is never enlarged beyond one pixel for a pixel of the background. Where `edges` holds one edge of
/// a side and not the other, the cut-out's `opaque` part, in its pixels, lies against that edge instead, as a figure
/// that stood on the slot's bottom goes on standing there.
QRectF slotFrame(const QSizeF& cutout, const QRectF& slot, const QSizeF& background, const QSizeF& container,
                 const QRectF& opaque = {}, Qt::Edges edges = {});
/// The edges of a picture that cut its figure off: a quarter of the edge or more is opaque. A head that touches the
/// top does not count, the cut of a bust along the bottom does.
Qt::Edges cutOffEdges(const QImage& picture);
/// Those of a slot's edges that a picture fitted into it meets with the edges in `cutOff`.
Qt::Edges touchedEdges(const QSizeF& picture, Qt::Edges cutOff, const QRectF& slot);
QRectF foregroundFrame(const QRectF& pixels, const QSizeF& background, const QSizeF& container);

} // namespace EditorGeometry
