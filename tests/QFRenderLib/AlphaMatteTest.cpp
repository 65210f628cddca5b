/*
 * Measures and merges alpha masks on raw pixel buffers and on images. Small hand-written buffers
 * with padded rows show which bytes are read and what is left untouched on failure. The picture
 * cases then use a square on a clear ground, whose box is known, and check the bitmap conversions
 * byte by byte.
 */
#include "QFRenderLib/QFAlphaMatte.h"
#include "QFRenderLib/QFCutImageAlpha.h"
#include "QFRenderLib/QFImageConvert.h"

#include "support/Pictures.h"

using namespace QFCutImageAlpha;
using testing::ElementsAre;

namespace {

// Eight pixels of three bytes take 24 bytes, which leaves four bytes of padding per row.
constexpr int kStride = 28;

QImage squareOnClear(const QColor& color)
{
    QImage picture = solidPicture({100, 100}, Qt::transparent);
    QPainter(&picture).fillRect(10, 20, 50, 50, color);
    return picture;
}

} // namespace

TEST(AlphaMatteTest, TheBoxSpansTheFirstBytesOfSixOrMoreAndIgnoresPadding)
{
    // Padding and the other channels hold 255 and the first bytes 5, one below the threshold, so
    // reading a wrong byte would find a box.
    std::vector<uint8_t> pixels(kStride * 9, 255);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 8; ++x)
            pixels[y * kStride + x * 3] = 5;
    int32_t box[4] = {-7, -7, -7, -7};
    const auto measure = [&](int channels = 3, int stride = kStride) {
        return QFAdjustAlpha(pixels.data(), 8, 9, channels, stride, box);
    };

    EXPECT_EQ(measure(), -1);
    pixels[3 * kStride + 5 * 3] = pixels[7 * kStride + 5 * 3] = 6;
    EXPECT_EQ(measure(), -1) << "a line has no width";
    pixels[7 * kStride + 5 * 3] = 0;
    // The points are now (5, 3) and (2, 7): the box starts at 2, 3 and measures 5 - 2 = 3 by 7 - 3
    // = 4.
    pixels[7 * kStride + 2 * 3] = 6;
    EXPECT_EQ(measure(2), -1);
    // A row needs 24 bytes, so a stride of 23 is refused.
    EXPECT_EQ(measure(3, 23), -1);
    EXPECT_THAT(box, testing::Each(-7));

    EXPECT_EQ(measure(), 0);
    EXPECT_THAT(box, ElementsAre(2, 3, 3, 4));
}

TEST(AlphaMatteTest, MergingTakesAlphaFromTheMaskAlone)
{
    // One pixel per row with a source stride of 5. The 99 is the source's own alpha and must not
    // reach the result.
    const uint8_t source[] = {1, 2, 3, 99, 0, 4, 5, 6, 99};
    const uint8_t mask[] = {10, 0, 0, 20, 0, 0};
    uint8_t merged[10] = {};

    EXPECT_EQ(QFMergeRGBA(merged, source, mask, 1, 2, 2, 5, 6, 2, 3), -1);
    EXPECT_EQ(QFMergeRGBA(merged, source, mask, 1, 2, 4, 5, 6, 2, 3), -2);
    EXPECT_EQ(QFMergeRGBA(merged, source, mask, 1, 2, 4, 5, 6, 3, 3), 0);
    // Output rows start at bytes 0 and 6, and the two bytes between them stay as they were.
    EXPECT_THAT(merged, ElementsAre(1, 2, 3, 10, 0, 0, 4, 5, 6, 20));
}

TEST(AlphaMatteTest, TheVisibleRectangleGoesByRedSoAColorCutOutIsMeasuredByItsAlpha)
{
    // The square covers columns 10 to 59, and the size is the difference of the two: 59 - 10 = 49.
    EXPECT_EQ(getProperImage(squareOnClear(Qt::white)), QRect(10, 20, 49, 49));
    EXPECT_EQ(getProperImage(squareOnClear(Qt::blue)), QRect(0, 0, 0, 0));
    EXPECT_EQ(getProperImage(squareOnClear({255, 255, 255, 5})), QRect(0, 0, 0, 0));
    EXPECT_EQ(getProperImage({}), QRect(0, 0, 0, 0));

    // Blue has no red and gives an empty box. As a gray image of its alpha, the same square is
    // found.
    EXPECT_EQ(getProperImage(grayImageOfAlpha(squareOnClear(Qt::blue))), QRect(10, 20, 49, 49));
    EXPECT_THAT(grayImageOfAlpha(squareOnClear({0, 0, 255, 90})).pixelColor(30, 30), IsColor({90, 90, 90}));
    EXPECT_THAT(grayImageOfAlpha(noisePicture({3, 3})).pixelColor(1, 1), IsColor(Qt::white));
}

TEST(AlphaMatteTest, BitmapsArePremultipliedRgbaAndComeBackAsCopies)
{
    testing::MockFunction<void(qsizetype, int, int)> layout;
    // Expects exactly one call, with 3 * 4 = 12 bytes per row, so the empty picture must not
    // report a layout.
    EXPECT_CALL(layout, Call(12, 2, 3));
    const QImage picture = solidPicture({3, 2}, {200, 100, 50, 128});

    QImage bitmap = QFImageConvert::convertUIImageToBitmapRGBA8(picture, layout.AsStdFunction());
    EXPECT_TRUE(QFImageConvert::convertUIImageToBitmapRGBA8({}, layout.AsStdFunction()).isNull());
    // Colors are scaled by alpha: 200 * 128 / 255 gives 100.
    EXPECT_THAT(std::vector(bitmap.bits(), bitmap.bits() + 4), ElementsAre(100, 50, 25, 128));

    const QImage copy = QFImageConvert::convertBitmapToDestinationWithPionter(bitmap.bits(), 3, 2);
    // Wiping the source buffer shows that the copy owns its pixels. The wiped bitmap then serves
    // as the blank canvas expected below.
    bitmap.fill(0);
    EXPECT_THAT(copy, LooksLike(picture));
    EXPECT_EQ(QFImageConvert::newBitmapRGBA8ContextFromImage(picture), bitmap);
}
