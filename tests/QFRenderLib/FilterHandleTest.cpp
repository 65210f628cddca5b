/*
 * Runs every numbered photo effect and transition, then checks single adjustments, color tables
 * and composing by their pixels. Effects and transitions are mainly compared with each other, so
 * two numbers leading to the same picture would be noticed. Adjustments are tested at their
 * neutral value and for the direction in which they move a color. Some cases read a filter's
 * parameters instead of rendering it, which shows how filters are chained.
 */
#include "QFRenderLib/QFAVFilterHandle.h"

#include "support/Pictures.h"

#include <numbers>

using namespace QFAVFilterHandle;

namespace {

QImage colorfulPhoto()
{
    // Enlarging a little noise smoothly gives soft patches of many colors, so that effects on
    // color and on shape both have something to change.
    return noisePicture({26, 22}).scaled(260, 220, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Compares each picture with those before it. Sizes must match, and the largest difference must
// exceed 10, which keeps mere rounding from passing as an effect.
void expectAllDistinct(const std::vector<QImage>& pictures)
{
    for (size_t i = 0; i < pictures.size(); ++i) {
        EXPECT_EQ(pictures[i].size(), pictures[0].size()) << i;
        for (size_t j = 0; j < i; ++j)
            EXPECT_GT(largestDifference(pictures[i], pictures[j]), 10) << i << " and " << j;
    }
}

/// Writes a look-up picture that exchanges red and blue.
QString writeTable(QSize size)
{
    QImage table(size, QImage::Format_RGB32);
    // Tiles of 64 by 64 pixels run row by row: the tile's number gives red, y gives green and x
    // gives blue. In a table 512 wide, pixel (70, 0) lies in tile 1 at x 6, so red is 255 / 63 = 4
    // and blue 6 * 255 / 63 = 24.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            table.setPixel(
                x, y, qRgb((y / 64 * (size.width() / 64) + x / 64) * 255 / 63, y % 64 * 255 / 63, x % 64 * 255 / 63));
    const QString path = QDir::home().filePath("table.png");
    table.save(path);
    return path;
}

} // namespace

TEST(FilterHandleTest, EveryEffectChangesThePhotoInItsOwnWay)
{
    // The untouched photo takes index 0, so from here on an index equals the effect's number.
    std::vector pictures{colorfulPhoto()};
    for (int type = 1; type <= 26; ++type)
        pictures.push_back(filterImageWithType(pictures[0], type).value().outputImage());

    expectAllDistinct(pictures);
    // Effect 9 inverts: the mask flips the color bits and leaves alpha alone.
    EXPECT_EQ(pictures[9].pixel(5, 5), pictures[0].pixel(5, 5) ^ RGB_MASK);
    EXPECT_EQ(pictures[19], oldFilmEffectWithCiimage(pictures[0]).outputImage());
    // Effect 22 keeps alpha and blue and clears red and green.
    EXPECT_EQ(pictures[22].pixel(5, 5), pictures[0].pixel(5, 5) & 0xFF0000FF);
    EXPECT_EQ(filterImageWithType(pictures[0], 26)->parameters["inputInsetPoint0"], QPointF(30, 10));
    for (const int type : {-1, 0, 27})
        EXPECT_FALSE(filterImageWithType(pictures[0], type));
    // An empty photo still yields a filter for every number; it is the output that is null.
    for (int type = 1; type <= 26; ++type)
        EXPECT_TRUE(filterImageWithType({}, type)->outputImage().isNull()) << type;
}

TEST(FilterHandleTest, EveryTransitionLeadsFromTheInputToTheTargetInItsOwnWay)
{
    const QImage from = colorfulPhoto();
    const QImage to = quadrantPicture(from.size());
    // Both end pictures are in the list, so a halfway picture must differ from them as well as
    // from the other transitions.
    std::vector halfway{from, to};
    for (int type = 1; type <= 6; ++type) {
        // Progress 0 has to show the input and 1 the target, apart from rounding by one step.
        EXPECT_THAT(transitionWithType(type, from, to, 0)->outputImage(), LooksLike(from, 1)) << type;
        EXPECT_THAT(transitionWithType(type, from, to, 1)->outputImage(), LooksLike(to, 1)) << type;
        halfway.push_back(transitionWithType(type, from, to, 0.5)->outputImage());
    }
    expectAllDistinct(halfway);
    EXPECT_FALSE(transitionWithType(0, from, to, 0.5));
    EXPECT_FALSE(transitionWithType(7, from, to, 0.5));
}

TEST(FilterHandleTest, AdjustmentsAreNeutralAtRestAndMoveTheRightWay)
{
    const QImage photo = noisePicture({12, 12});
    // Gamma rests at 1, the other adjustments at 0.
    for (const QFFilter& filter :
         {filterImageWithGamma(photo, 1), filterImageWithVibrance(photo, 0), filterImageWithMonochrome(photo, 0),
          filterImageWithHue(photo, 0), filterImageWithTint(photo, 0), filterImageWithVignette(photo, 0),
          filterImageWithDiscBlur(photo, 0), filterImageWithExposure(photo, 0), filterImageWithHighlight(photo, 0, 0),
          filterImageWithSharpness(photo, 0, 0)})
        EXPECT_THAT(filter.outputImage(), LooksLike(photo, 1)) << qPrintable(filter.name);

    const QImage gray = solidPicture({9, 9}, {100, 100, 100});
    const auto corner = [](const QFFilter& filter) { return filter.outputImage().pixelColor(0, 0); };
    // One step of exposure doubles the light, not the stored value: 100 becomes 138 rather than
    // 200.
    EXPECT_THAT(corner(filterImageWithExposure(gray, 1)), IsColor({138, 138, 138}, 1));
    // A third of a full turn moves red to blue, which also fixes the direction of the rotation.
    EXPECT_THAT(corner(filterImageWithHue(solidPicture({1, 1}, Qt::red), std::numbers::pi * 2 / 3)),
                IsColor(Qt::blue, 1));
    EXPECT_GT(corner(filterImageWithTint(gray, 0.5)).red(), corner(filterImageWithTint(gray, 0.5)).blue() + 10);
    EXPECT_LT(corner(filterImageWithVignette(gray, 1)).red(), 70);
    EXPECT_LT(corner(filterImageWithGamma(gray, 2)).red(), 70);
    EXPECT_GT(corner(filterImageWithHighlight(gray, 0, 1)).red(), 110);
}

TEST(FilterHandleTest, OnlyRaisedHighlightsAddColorControls)
{
    const QFFilter raised = filterImageWithHighlight({}, 0.5f, 0.2f);
    EXPECT_FLOAT_EQ(raised.parameters["inputBrightness"].toFloat(), 0.45f);
    EXPECT_FLOAT_EQ(raised.parameters["inputSaturation"].toFloat(), 0.55f);
    // Raising highlights puts color controls around the highlight filter, which is found as their
    // input image. Lowering them returns the highlight filter itself.
    EXPECT_EQ(raised.parameters["inputImage"].value<QFFilter>().parameters["inputHighlightAmount"].toFloat(), 2.5f);
    EXPECT_EQ(filterImageWithHighlight({}, -0.5f, 0).parameters["inputHighlightAmount"].toFloat(), 0.5f);
}

TEST(FilterHandleTest, ALookUpPictureNeedsSixtyFourTilesInAnyGrid)
{
    const QImage photo = noisePicture({16, 16});
    // Both sizes hold 64 tiles, as 8 by 8 and as 64 by 1. The table exchanges red and blue, so the
    // result must match the swapped photo.
    for (const QSize size : {QSize(512, 512), {4096, 64}})
        EXPECT_THAT(filterImageWithImageName(photo, writeTable(size)).value().outputImage(),
                    LooksLike(photo.rgbSwapped(), 1));
    // 512 by 448 makes 8 * 7 = 56 tiles, and 520 is not a multiple of 64.
    for (const QSize size : {QSize(512, 448), {520, 520}})
        EXPECT_FALSE(filterImageWithImageName(photo, writeTable(size)));
    EXPECT_FALSE(filterImageWithImageName(photo, "missing"));
}

TEST(FilterHandleTest, AnImageIsComposedOnlyWhereTheBackgroundIs)
{
    QImage background = solidPicture({3, 1}, Qt::blue);
    // Makes the first background pixel fully clear, so that nothing may be drawn there.
    background.setPixel(0, 0, 0);

    // The red image is narrower and taller than the background. The result keeps the background's
    // size: clear at 0, red at 1, and blue at 2 where the image does not reach.
    const QImage composed = inputImage(solidPicture({2, 5}, Qt::red), background);

    ASSERT_EQ(composed.size(), background.size());
    EXPECT_THAT((std::vector{composed.pixel(0, 0), composed.pixel(1, 0), composed.pixel(2, 0)}),
                testing::ElementsAre(0, 0xFFFF0000, 0xFF0000FF));
}
