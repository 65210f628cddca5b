/*
 * Works out where the composition lies on the screen and where layers lie in the composition, in
 * functions without shared state. A layer's frame is its picture's rectangle plus a fixed margin
 * for the handles, so scaling takes the margin off, scales the picture alone and puts the margin
 * back through `frameAround`. Rectangles in background pixels become points through `shownRect`.
 * Callers must pass sizes that are not zero wherever a scale is formed, as most functions here
 * divide by them unchecked.
 */
#include "mattecraft/Sections/Main/Eraser/Controller/Composition/EditorGeometry.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <ranges>

namespace EditorGeometry {

namespace {

constexpr double kSideMargin = 14;
constexpr QMarginsF kLayerMargins(kLayerMargin, kLayerMargin, kLayerMargin, kLayerMargin);

/// A template's rectangle in the container, on whole points horizontally.
QRectF templateRect(const QRectF& pixels, const QSizeF& background, const QSizeF& container)
{
    // An x of 10.4 and a width of 50.2 become 10 and 51; the vertical measures keep their
    // fractions.
    const QRectF rect = shownRect(pixels, background, container);
    return {std::floor(rect.x()), rect.y(), std::ceil(rect.width()), rect.height()};
}

/// The size of a frame's picture, none for a frame within its margins. Not `pictureArea`'s, which keeps a picture of
/// a point at least: a layer that a sliver of a shape has shrunk must come back at its size.
QSizeF pictureSize(const QRectF& frame)
{
    // A frame 20 wide, less 16 on either side, would give -12; it counts as 0.
    return (frame - kLayerMargins).size().expandedTo({0, 0});
}

} // namespace

// Wide and square pictures take the screen's width and let the height follow. Upright ones start
// from the free height and shrink until they fit across.
QRectF fitRect(const QSizeF& picture, double reserve, const Stage& stage)
{
    if (picture.isEmpty())
        return {};
    const double ratio = picture.width() / picture.height();
    const double room = stage.screen.height() - stage.topBar - reserve - stage.bottomInset;

    double width = stage.screen.width() - (stage.hasSideMargins ? 2 * kSideMargin : 0);
    double height = width * picture.height() / picture.width();
    if (ratio < 1) {
        constexpr double kStep = 0.9;
        height = room;
        // The first step is taken in any case, so an upright picture leaves some of the room free.
        // On a screen 375 wide with a room of 644, a 3:4 picture goes through heights of 580 and
        // 522, whose widths of 435 and 391.5 are too much, and stops at 470, which gives a width
        // of 353.
        do
            height = std::ceil(height * kStep);
        while (ratio * height > stage.screen.width());
        width = std::ceil(ratio * height);
    }
    // The picture is centred in the room, then moved down by the top bar, since the room is
    // measured from beneath it.
    return {std::floor((stage.screen.width() - width) / 2), (room - height) / 2 + stage.topBar, width, height};
}

QRectF colorSquare(const Stage& stage)
{
    const double side = stage.screen.width() - 2 * kSideMargin;
    const double room = stage.screen.height() - stage.topBar - kBottomBarReserve;
    return {kSideMargin, (room - stage.screen.width()) / 2 + stage.topBar, side, side};
}

QRectF frameAround(const QRectF& pictureRect)
{
    return pictureRect + kLayerMargins;
}

QRectF pictureArea(const QRectF& frame)
{
    // A frame that was scaled down can be smaller than its margins.
    const QSizeF size = (frame - kLayerMargins).size().expandedTo({1, 1});
    // Built about the frame's centre, so that a frame smaller than its margins still gives a
    // picture in the right spot. For larger ones this undoes `frameAround`.
    return {frame.center() - QPointF(size.width(), size.height()) / 2, size};
}

// Each axis has its own scale, so a shown size of other proportions stretches the rectangle. In a
// picture 1000 wide shown at 300, an x of 100 becomes 30.
QRectF shownRect(const QRectF& pixels, const QSizeF& picture, const QSizeF& shownSize)
{
    const auto across = [&](double length) { return length * shownSize.width() / picture.width(); };
    const auto down = [&](double length) { return length * shownSize.height() / picture.height(); };
    return {across(pixels.x()), down(pixels.y()), across(pixels.width()), down(pixels.height())};
}

double layerShift(double factor, const QString& phoneType)
{
    const auto isNamed = [&](const char* name) { return phoneType.contains(name); };
    const bool isReversed = std::ranges::any_of(std::array{"iPhone6", "iPhone7", "iPhone8", "Simulator"}, isNamed);
    // A factor of 0.75 gives 16 / 2 * 0.25 = 2 points, right and down for the named models and
    // left and up for others. A factor of 1 gives none, and one above 1 turns the direction round.
    return (isReversed ? 1 : -1) * kLayerMargin / 2 * (1 - factor);
}

QRectF keptInPlace(const QRectF& frame, const QSizeF& oldSize, const QSizeF& newSize)
{
    return arrangedFrame(frame, {{}, oldSize}, newSize);
}

QRectF arrangedFrame(const QRectF& frame, const QRectF& region, const QSizeF& size)
{
    const double across = size.width() / region.width();
    const double down = size.height() / region.height();
    // The smaller scale keeps the picture's proportions, while its centre follows each axis
    // separately. With a region of 400 by 400 shown at 200 by 400, a picture of 100 by 100 centred
    // at (100, 100) becomes 50 by 50 at (50, 100).
    QRectF picture({}, pictureSize(frame) * std::min(across, down));
    const QPointF centre = frame.center() - region.topLeft();
    picture.moveCenter({centre.x() * across, centre.y() * down});
    return frameAround(picture);
}

// Must use the same scales as `arrangedFrame`, or a layer would drift each time its place is
// stored and laid out again. The picture of 50 by 50 at (50, 100) in the example there comes back
// as 100 by 100 at (100, 100).
QRectF frameInRegion(const QRectF& frame, const QRectF& region, const QSizeF& size)
{
    const double across = size.width() / region.width();
    const double down = size.height() / region.height();
    QRectF picture({}, pictureSize(frame) / std::min(across, down));
    picture.moveCenter(region.topLeft() + QPointF(frame.center().x() / across, frame.center().y() / down));
    return frameAround(picture);
}

// Only the proportions of `shape` count: 1 by 1 within 300 by 400 gives 300 by 300, starting 50
// down. An empty shape means no restriction.
QRectF shapeWithin(const QRectF& whole, const QSizeF& shape)
{
    if (shape.isEmpty())
        return whole;
    QRectF result({}, shape.scaled(whole.size(), Qt::KeepAspectRatio));
    result.moveCenter(whole.center());
    return result;
}

QRectF slotFrame(const QSizeF& cutout, const QRectF& slot, const QSizeF& background, const QSizeF& container,
                 const QRectF& opaque, Qt::Edges edges)
{
    // A slot without a size takes the cut-out as it is.
    const QRectF pixels(slot.topLeft(), slot.isEmpty() ? cutout : slot.size());
    const QRectF place = templateRect(pixels, background, container);
    // The limit on enlarging. A cut-out of 200 by 100 in a slot of 400 by 400 gives 0.5; with the
    // slot shown at 200 by 200 it is fitted into 100 by 100 and shows at 100 by 50, half a point a
    // pixel like the background. One of 800 by 400 gives 1 and fills the slot's width.
    const double share = std::min(1.0, std::max(cutout.width() / pixels.width(), cutout.height() / pixels.height()));
    QRectF picture({}, cutout.scaled(place.size() * share, Qt::KeepAspectRatio));
    picture.moveCenter(place.center());
    if (opaque.isEmpty())
        return frameAround(picture);

    // The opaque part is brought into the container's points, so that its distance to the slot's
    // edges can be measured.
    const QRectF solid = shownRect(opaque, cutout, picture.size()).translated(picture.topLeft());
    const auto against = [&](Qt::Edge start, Qt::Edge end, double startGap, double endGap) {
        // With both edges of a side or neither, there is no one edge to lean on, and the cut-out
        // stays centred along that axis.
        if (edges.testFlag(start) == edges.testFlag(end))
            return 0.0;
        return edges.testFlag(start) ? startGap : endGap;
    };
    picture.translate(against(Qt::LeftEdge, Qt::RightEdge, place.left() - solid.left(), place.right() - solid.right()),
                      against(Qt::TopEdge, Qt::BottomEdge, place.top() - solid.top(), place.bottom() - solid.bottom()));
    return frameAround(picture);
}

Qt::Edges cutOffEdges(const QImage& picture)
{
    constexpr int kLeastAlpha = 6;
    constexpr double kLeastShare = 0.25;
    if (picture.isNull())
        return {};
    // One byte a pixel, so that a scan line can be read by its column.
    const QImage alpha = picture.convertToFormat(QImage::Format_Alpha8);
    const auto isOpaque = [&](int x, int y) { return alpha.constScanLine(y)[x] >= kLeastAlpha; };
    const auto isCutOff = [&](Qt::Edge edge) {
        const bool isAcross = edge == Qt::TopEdge || edge == Qt::BottomEdge;
        const int length = isAcross ? alpha.width() : alpha.height();
        // A side of 1000 gives a band of 10 pixels; below 200 it is a single one.
        const int depth = isAcross ? alpha.height() : alpha.width();
        // A band of a hundredth of the side, so that a soft edge or a pixel's rounding still counts.
        const int band = std::max(1, depth / 100);
        const int first = edge == Qt::TopEdge || edge == Qt::LeftEdge ? 0 : depth - band;
        const auto isHit = [&](int along) {
            return std::ranges::any_of(std::views::iota(first, first + band), [&](int into) {
                return isAcross ? isOpaque(along, into) : isOpaque(into, along);
            });
        };
        // Counts the positions along the edge that have an opaque pixel anywhere in the band. An
        // edge 1000 long needs 250 of them.
        return double(std::ranges::count_if(std::views::iota(0, length), isHit)) / length >= kLeastShare;
    };
    Qt::Edges result;
    for (const Qt::Edge edge : {Qt::TopEdge, Qt::BottomEdge, Qt::LeftEdge, Qt::RightEdge})
        result.setFlag(edge, isCutOff(edge));
    return result;
}

Qt::Edges touchedEdges(const QSizeF& picture, Qt::Edges cutOff, const QRectF& slot)
{
    if (picture.isEmpty() || slot.isEmpty())
        return {};
    // With background and container both 1 by 1 the scale is one, so the result stays in the
    // slot's pixels. No opaque part is passed, so this is the centred place, before any edge is
    // leaned against.
    const QRectF shown = pictureArea(slotFrame(picture, slot, {1, 1}, {1, 1}));
    // Leaves room for rounding: a slot 300 wide allows 3 pixels. A picture of 300 by 150 in a slot
    // of 300 by 300 meets the left and right edges, but lies 75 away from the top and bottom, so a
    // cut along its bottom is not reported.
    const double across = std::max(1.0, slot.width() / 100);
    const double down = std::max(1.0, slot.height() / 100);
    Qt::Edges result;
    result.setFlag(Qt::LeftEdge, cutOff.testFlag(Qt::LeftEdge) && shown.left() - slot.left() <= across);
    result.setFlag(Qt::RightEdge, cutOff.testFlag(Qt::RightEdge) && slot.right() - shown.right() <= across);
    result.setFlag(Qt::TopEdge, cutOff.testFlag(Qt::TopEdge) && shown.top() - slot.top() <= down);
    result.setFlag(Qt::BottomEdge, cutOff.testFlag(Qt::BottomEdge) && slot.bottom() - shown.bottom() <= down);
    return result;
}

QRectF foregroundFrame(const QRectF& pixels, const QSizeF& background, const QSizeF& container)
{
    // Rounded just as a slot is, so that foregrounds and cut-outs of a template line up.
    return frameAround(templateRect(pixels, background, container));
}

} // namespace EditorGeometry
