/*
 * Measures where a cut-out is visible and whether it shows a subject at all, on 8-bit copies of
 * the picture. The box search itself is left to QFAdjustAlpha, which reads a single byte per
 * pixel; grayImageOfAlpha turns transparency into such a level.
 */
#include "QFRenderLib/QFCutImageAlpha.h"

#include "QFRenderLib/QFAlphaMatte.h"
#include "QFRenderLib/QFImageConvert.h"

#include <algorithm>

QRect QFCutImageAlpha::visibleBox(const QImage& image)
{
    const bool isGray = image.format() == QImage::Format_Grayscale8;
    const QImage bitmap = isGray ? image : QFImageConvert::convertUIImageToBitmapRGBA8(image);
    // The zeros are the failure result: QFAdjustAlpha leaves the box untouched when it returns -1,
    // so its return value need not be tested.
    int32_t box[4] = {};
    QFAdjustAlpha(bitmap.constBits(), bitmap.width(), bitmap.height(), isGray ? 1 : 4, int32_t(bitmap.bytesPerLine()),
                  box);
    return {box[0], box[1], box[2], box[3]};
}

QRect QFCutImageAlpha::getProperImage(const QImage& image)
{
    const QRect box = visibleBox(image);
    qInfo("yy x=%d y=%d w=%d h=%d", box.x(), box.y(), box.width(), box.height());
    return box;
}

namespace {

/// A pixel more clear than opaque is a trace, not a subject.
constexpr uchar kLeastShown = 128;

} // namespace

bool QFCutImageAlpha::showsAnything(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return !image.isNull();
    const QImage alpha = image.convertToFormat(QImage::Format_Alpha8);
    for (int y = 0; y < alpha.height(); ++y) {
        const uchar* row = alpha.constScanLine(y);
        // The range ends at the width, not the line length, which keeps padding bytes out of the
        // test.
        if (std::any_of(row, row + alpha.width(), [](uchar level) { return level >= kLeastShown; }))
            return true;
    }
    return false;
}

QImage QFCutImageAlpha::grayImageOfAlpha(const QImage& image)
{
    QImage levels = image.convertToFormat(QImage::Format_Alpha8);
    // Both formats use one byte per pixel, so only the label changes and each alpha value becomes
    // a grey level.
    levels.reinterpretAsFormat(QImage::Format_Grayscale8);
    return levels;
}
