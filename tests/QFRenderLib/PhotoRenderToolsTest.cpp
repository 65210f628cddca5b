/*
 * Checks the photo tools on small pictures whose results can be worked out by hand. One probe
 * pixel, a size or the bounding box of a colour stands for the whole result, so the pictures are
 * plain, noisy or split into coloured quadrants. The tests share no state, and the layer test
 * feeds the result of one call into the next.
 */
#include "QFRenderLib/QFPhotoRenderTools.h"

#include "Platform/Core/ImageCodec.h"
#include "support/Pictures.h"

#include <QBuffer>
#include <QImageReader>

#include <numbers>

using namespace QFPhotoRenderTools;

namespace {

// Unites the one-pixel rectangles of the matches, starting from a null QRect, which adds nothing.
// The match is exact, alpha included, so blended edge pixels are left out. No match gives a null
// rectangle.
QRect boundsOfColor(const QImage& picture, const QColor& color)
{
    QRect bounds;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) == color.rgba())
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace

// The 2 by 2 mask reaches pixel (7, 5) only when stretched. Snapping sends 127 to 0 and 201 to 255
// but keeps 128 and 200. 0x80400000 is premultiplied: red 64 at alpha 128 reads as 127, so the
// value comes from the colour, not from the mask's alpha.
TEST(PhotoRenderToolsTest, TheStretchedMaskBecomesAlphaAndSnapsOnRequest)
{
    struct Case {
        QRgb mask;
        int plain;
        int snapped;
    };
    const QImage photo = solidPicture({8, 6}, {200, 100, 50});
    for (const auto [pixel, plain, snapped] :
         {Case{0xFF7F7F7F, 127, 0}, Case{0xFF808080, 128, 128}, Case{0xFFC8C8C8, 200, 200}, Case{0xFFC9C9C9, 201, 255},
          Case{0x80400000, 127, 0}, Case{0, 0, 0}}) {
        QImage mask(2, 2, QImage::Format_ARGB32_Premultiplied);
        mask.fill(pixel);
        EXPECT_THAT(ImageCodec::decode(originalImage(photo, mask)).pixelColor(7, 5), IsColor({200, 100, 50, plain}));
        EXPECT_EQ(mergedImage(photo, mask, true).pixelColor(7, 5).alpha(), snapped);
    }
    // The photo's own alpha darkens its colour, 200 * 128 / 255 = 100, and the white mask then
    // makes the pixel opaque.
    EXPECT_THAT(mergedImage(solidPicture({2, 2}, {200, 100, 50, 128}), imageWithColor(Qt::white)).pixelColor(0, 0),
                IsColor({100, 50, 25}));
    EXPECT_TRUE(originalImage(photo, {}).isEmpty());
}

TEST(PhotoRenderToolsTest, OnlyWhatDoesNotFitIsShrunk)
{
    const QImage fitting = noisePicture({400, 400});
    // An equal cache key means the same pixels came back uncopied. Further down, 1 by 2000 would
    // shrink to a width of 0.2 and is held at 1.
    EXPECT_EQ(zipInputImage(fitting, {400, 400}).cacheKey(), fitting.cacheKey());
    EXPECT_EQ(zipInputImage(noisePicture({500, 300}), {400, 400}).size(), QSize(400, 240));
    EXPECT_EQ(zipInputImage(noisePicture({1, 2000}), {400, 400}).size(), QSize(1, 400));
}

TEST(PhotoRenderToolsTest, CompressionLowersQualityThenSizeAndAlwaysEnds)
{
    const QImage photo = noisePicture({200, 100});
    const QByteArray best = ImageCodec::encodeJpeg(photo, 1.0);
    EXPECT_TRUE(inputImageCompressBySize(photo, best.size()) == best);
    // One byte too few already costs quality. 900 bytes cost pixels as well, and 0, which no JPEG
    // can meet, ends at a single pixel.
    EXPECT_TRUE(inputImageCompressBySize(photo, best.size() - 1) == ImageCodec::encodeJpeg(photo, 0.63));

    const QByteArray tiny = inputImageCompressBySize(photo, 900);
    EXPECT_LE(tiny.size(), 900);
    EXPECT_LT(ImageCodec::sizeOf(tiny).width(), 200);
    EXPECT_EQ(ImageCodec::sizeOf(inputImageCompressBySize(photo, 0)), QSize(1, 1));

    // Orientation 8 turns 200 by 100 into 100 by 200, which fits the box as 25 by 50.
    EXPECT_EQ(ImageCodec::sizeOf(dataImageFixOrientationWithImageData(jpegWithOrientation(photo, 8), {50, 50}, 90000)),
              QSize(25, 50));
    EXPECT_TRUE(dataImageFixOrientationWithImageData("no picture", {50, 50}, 90000).isEmpty());
}

TEST(PhotoRenderToolsTest, EveryOrientationIsTurnedUpright)
{
    for (quint8 exif = 1; exif <= 8; ++exif) {
        QByteArray jpeg = jpegWithOrientation(quadrantPicture({64, 32}), exif);
        QBuffer buffer(&jpeg);
        QImageReader reader(&buffer);
        const auto orientation = reader.transformation();
        EXPECT_THAT(fixOrientation(reader.read(), orientation), LooksLike(ImageCodec::decode(jpeg))) << int(exif);
    }
}

TEST(PhotoRenderToolsTest, RotationMirrorsFirstAndTurnsAnticlockwise)
{
    using std::numbers::pi;
    const QImage picture = quadrantPicture({40, 20});
    EXPECT_EQ(rotateCGImage(picture, pi / 2, false, false).size(), QSize(20, 40));
    EXPECT_THAT(rotateCGImage(picture, pi / 2, false, false).pixelColor(5, 35), IsColor(Qt::red));
    // A quarter turn anticlockwise takes the top left corner to the bottom left. Mirroring first
    // puts green in that corner; turning first would bring blue there.
    EXPECT_THAT(rotateCGImage(picture, pi / 2, true, false).pixelColor(5, 35), IsColor(Qt::green));
    EXPECT_THAT(rotateCGImage(picture, 0, false, true).pixelColor(5, 5), IsColor(Qt::blue));
    EXPECT_THAT(rotateCGImage(picture, pi / 4, false, false).pixelColor(0, 0), IsColor(Qt::transparent));
    EXPECT_THAT(rotateCGImage(noisePicture({40, 20}), pi / 4, false, false).pixelColor(0, 0), IsColor(Qt::black));
}

TEST(PhotoRenderToolsTest, ImagesAndWatermarksAreFittedAndCentred)
{
    const QImage clear = solidPicture({100, 100}, Qt::transparent);

    const QImage fitted = inputImage(solidPicture({40, 20}, Qt::red), clear);
    EXPECT_EQ(boundsOfColor(fitted, Qt::red), QRect(0, 25, 100, 50));
    EXPECT_THAT(fitted.pixelColor(0, 0), IsColor(Qt::black));

    // The mark grows to 70 of the 100 pixels, but one that is already 80 wide keeps its size.
    const QImage marked = inputPngImage(clear, Qt::green, solidPicture({10, 2}, Qt::blue));
    EXPECT_EQ(boundsOfColor(marked, Qt::blue), QRect(15, 43, 70, 14));
    EXPECT_THAT(marked.pixelColor(0, 0), IsColor(Qt::green));
    EXPECT_EQ(boundsOfColor(inputPngImage(clear, Qt::green, solidPicture({80, 2}, Qt::blue)), Qt::blue),
              QRect(10, 49, 80, 2));
}

TEST(PhotoRenderToolsTest, ASmallLayerOnAClearCanvasSurvivesTheNextLayer)
{
    QImage canvas = solidPicture({200, 100}, Qt::transparent);
    // The position is in canvas pixels, while the size is scaled by canvas over picture: 1 * 200 /
    // 50 = 4 and 2 * 100 / 50 = 4.
    canvas = inputImage(solidPicture({50, 50}, Qt::red), {10, 20, 1, 2}, canvas);
    // 16 red pixels among 20000 average to alpha 0.2, so the canvas reads as clear without being
    // empty. The next layer has to meet just this state.
    ASSERT_TRUE(isTheSameColor2(averageColor(canvas), Qt::transparent));
    canvas = inputImage(solidPicture({100, 100}, Qt::blue), {100, 0, 50, 50}, canvas);

    EXPECT_EQ(boundsOfColor(canvas, Qt::red), QRect(10, 20, 4, 4));
    EXPECT_EQ(boundsOfColor(canvas, Qt::blue), QRect(100, 0, 100, 50));
    EXPECT_THAT(averageColor(canvas), IsColor({1, 0, 254, 64}));
    EXPECT_EQ(inputImage({}, {0, 0, 9, 9}, canvas), canvas);
}
