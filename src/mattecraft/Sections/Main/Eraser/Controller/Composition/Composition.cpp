/*
 * Turns a composition held as plain values into pixels and into a file. `outputSize` chooses the
 * resolution, `encoded` has `compose` draw at that size, and `compose` puts the background and
 * then each layer, with its look applied, through a `PictureDrawer`. Sizes that cannot be drawn
 * give a null picture or nothing, so callers have to check the result.
 */
#include "mattecraft/Sections/Main/Eraser/Controller/Composition/Composition.h"

#include "Platform/Core/ImageCodec.h"
#include "QFRenderLib/QFCutImageAlpha.h"
#include "mattecraft/Sections/IDCardMade/Beauty/Filters/BeautyFilters.h"
#include "mattecraft/Sections/IDCardMade/Beauty/QFProcessImageByFilters.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr qint64 kMaximumPixelCount = 100'000'000;
/// What a JPEG can hold.
constexpr int kMaximumSide = 65'500;
constexpr int kMinimumPngSide = 400;
/// ID photos, which must keep their size although they are small.
constexpr QSize kExactSizes[] = {{259, 377}, {295, 413}, {358, 441}};

bool isDrawable(QSize size)
{
    // Both limits apply: 10,000 x 10,000 just passes, while 65,500 x 1,527 exceeds the pixel
    // count. The product is taken in 64 bits because two permitted sides can overflow an `int`.
    return !size.isEmpty() && std::max(size.width(), size.height()) <= kMaximumSide &&
           qint64(size.width()) * size.height() <= kMaximumPixelCount;
}

} // namespace

std::optional<Background> Background::cropped(const QRect& pixels, QSize newSize) const
{
    // A part that reaches over the edge is clipped first, and what remains is stretched to the
    // whole new size.
    const QRect kept = pixels & QRect({}, size);
    Background result{newSize, color, {}};
    if (kept.isEmpty() || !isDrawable(result.size))
        return std::nullopt;
    if (picture.isNull())
        return result;
    result.picture = picture.copy(kept).scaled(result.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return result.picture.isNull() ? std::nullopt : std::optional(result);
}

bool Composition::allLayersUntransformed() const
{
    // A layer that was only moved still counts as untransformed, and so does a composition without
    // layers.
    return std::ranges::all_of(layers,
                               [](const auto& layer) { return layer.transform.type() <= QTransform::TxTranslate; });
}

QImage compose(const Composition& composition, QSize size)
{
    if (!isDrawable(size) || composition.shownSize.isEmpty())
        return {};
    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return {};
    result.fill(composition.background.color);

    QPainter painter(&result);
    PictureDrawer().draw(painter, result.rect(), composition.background.picture);
    // Maps points on the screen to output pixels: shown at 300 x 400 and drawn at 600 x 800, the
    // scale is 2. The layer's own transform has to come first in the product, since it ends in
    // screen points.
    const QTransform toPixels = QTransform::fromScale(size.width() / composition.shownSize.width(),
                                                      size.height() / composition.shownSize.height());
    for (const PlacedPicture& layer : composition.layers) {
        painter.setTransform(layer.transform * toPixels);
        PictureDrawer().draw(painter, layer.rect, withLook(layer.picture, layer.look));
    }
    return result;
}

QImage withLook(QImage picture, const QFBeautyOptionState& look)
{
    if (look.saturation != 1)
        picture = colorAdjusted(std::move(picture), 1, look.saturation);
    if (look.brightness != 0)
        picture = exposureAdjusted(std::move(picture), look.brightness);
    // The filter processor runs only when both are set; otherwise the picture is finished here.
    if (!look.whitening || !look.doubleFilter)
        return picture;
    QFProcessImageByFilters processor({}, picture);
    processor.newState = look;
    return processor.render();
}

void PictureDrawer::draw(QPainter& painter, const QRectF& rect, const QImage& picture)
{
    if (picture.isNull())
        return;
    const double pixelRatio = painter.device()->devicePixelRatio();
    const QTransform toPixels = painter.worldTransform() * QTransform::fromScale(pixelRatio, pixelRatio);
    // The lengths of the transformed unit vectors give the size in device pixels even when turned:
    // 100 points at scale 2 and a quarter turn have `m11` 0 and `m12` 2, hence 200 pixels.
    const QSizeF size(rect.width() * std::hypot(toPixels.m11(), toPixels.m12()),
                      rect.height() * std::hypot(toPixels.m21(), toPixels.m22()));
    const bool isReduced = size.width() < picture.width() && size.height() < picture.height();
    // A side that rounds to 0 is raised to 1, since scaling to an empty size would give a null
    // picture.
    const QImage& image = isReduced ? reduced(picture, size.toSize().expandedTo({1, 1})) : picture;

    painter.save();
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    // A half turn leaves only negative scales, which `isRotating()` does not report, so the sign
    // of `m11` is checked as well.
    if (toPixels.isRotating() || toPixels.m11() < 0) {
        painter.drawImage(rect, image);
    } else {
        // On whole pixels a picture of the right size is copied, not blurred.
        const QPointF corner = toPixels.map(rect.topLeft());
        // The corner is already in device pixels. After the reset the painter still applies the
        // pixel ratio, hence the division: at ratio 2, 101.3 is rounded to 101 and drawn at 50.5.
        painter.resetTransform();
        painter.drawImage(QRectF(QPointF(std::round(corner.x()), std::round(corner.y())) / pixelRatio,
                                 QSizeF(std::round(size.width()), std::round(size.height())) / pixelRatio),
                          image);
    }
    painter.restore();
}

const QImage& PictureDrawer::reduced(const QImage& picture, QSize size)
{
    // A somewhat larger copy serves as well, which spares a pinch the scaling at every step.
    constexpr double kLargestExcess = 1.5;
    constexpr double kRoomToGrow = 1.25;

    // The key is replaced in the same step as it is compared, so another picture never meets the
    // old copy. With a copy 1,000 wide, a request for 1,100 makes one of 1,375, which then serves
    // widths down to 917; a smaller request is scaled anew to its exact size.
    const bool isSamePicture = std::exchange(m_pictureKey, picture.cacheKey()) == picture.cacheKey();
    if (isSamePicture && m_reduced.width() < size.width())
        size = (size * kRoomToGrow).boundedTo(picture.size());
    else if (isSamePicture && m_reduced.width() <= size.width() * kLargestExcess)
        return m_reduced;
    m_reduced = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return m_reduced;
}

QSize outputSize(const Composition& composition, const OutputRules& rules)
{
    QSize size = composition.background.size;
    if (size.isEmpty() || composition.allLayersUntransformed())
        return size;
    if (rules.enlargeTo) {
        // The smaller ratio keeps the result within the photo, and the 1.0 prevents shrinking: 600
        // x 800 with a photo of 3,000 x 3,000 grows by 3.75 to 2,250 x 3,000.
        size *= std::max(1.0, std::min(double(rules.enlargeTo->width()) / size.width(),
                                       double(rules.enlargeTo->height()) / size.height()));
    }
    const int shorterSide = std::min(size.width(), size.height());
    // Applies to the size after any enlargement: 200 x 300 is doubled to 400 x 600, while 295 x
    // 413 stays as it is.
    if (rules.isPng && shorterSide < kMinimumPngSide && std::ranges::count(kExactSizes, size) == 0)
        size *= double(kMinimumPngSide) / shorterSide;
    return size;
}

QByteArray encoded(const Composition& composition, QSize size, bool isPng)
{
    const QImage picture = compose(composition, size);
    if (!isPng)
        return ImageCodec::encodeJpeg(picture, 1);
    return QFCutImageAlpha::showsAnything(picture) ? ImageCodec::encodePng(picture) : QByteArray();
}
