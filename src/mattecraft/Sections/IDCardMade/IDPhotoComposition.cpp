/*
 * Works out the sizes and positions for an ID photo and draws the subject over its background. The
 * fitting functions shrink in steps of 2 percent until a strict limit holds, so results end
 * slightly below the limit, not on it.
 */
#include "mattecraft/Sections/IDCardMade/IDPhotoComposition.h"

#include "QFRenderLib/QFCutImageAlpha.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr double kShrinkStep = 0.98;

} // namespace

QSizeF outputSize(const QFIDPhotoModel& standard, QSizeF photo)
{
    return {pixelLength(standard.realWidth).value_or(photo.width()),
            pixelLength(standard.realHeight).value_or(photo.height())};
}

QSizeF photoAreaSize(QSizeF output, QSizeF room)
{
    if (output.isEmpty() || room.isEmpty())
        return {0, 0};
    // An output of 600 by 400 in a room of 300 by 400 starts 600 wide and takes 35 steps to reach
    // about 296 by 197.
    QSizeF area(room.height() * output.width() / output.height(), room.height());
    while (area.width() >= room.width())
        area *= kShrinkStep;
    return area;
}

QRectF fittedSubjectFrame(QSize subject, QSizeF area)
{
    if (subject.isEmpty() || area.isEmpty())
        return {};
    const auto heightAt = [&](double width) {
        return std::floor(subject.height() * std::floor(width) / subject.width());
    };
    double width = area.width();
    while (heightAt(width) >= area.height())
        width *= kShrinkStep;
    // The top is the area's height less the subject's, which puts the subject's lower edge on the
    // area's.
    return {(area.width() - width) / 2, area.height() - heightAt(width), width, heightAt(width)};
}

QImage croppedToSubject(const QImage& cutout, const QImage& mask)
{
    if (cutout.isNull() || mask.isNull())
        return {};
    // The mask is scaled to the cut-out first, so that the box found in it counts in the cut-out's
    // pixels.
    const QRect box = QFCutImageAlpha::getProperImage(mask.scaled(cutout.size())) & cutout.rect();
    return box.isEmpty() ? QImage() : cutout.copy(box);
}

QImage composeCutout(const QImage& cutout, QImage background, const QRectF& frame, double fx, double fy)
{
    if (cutout.isNull())
        return background;
    const QRectF target = QTransform::fromScale(fx, fy).mapRect(frame);
    // A painter only interpolates, which would leave a much reduced photo grainy.
    const bool isReduced = target.width() < cutout.width();
    const QImage source =
        isReduced ? cutout.scaled(target.size().toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : cutout;

    QPainter painter(&background);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, source);
    // The painter has to release the image before the return moves it out.
    painter.end();
    return background;
}
