/*
 * Checks the software rasteriser directly on images: the blend arithmetic, stamped discs and
 * textured quads. Expected values are worked out by hand or by a slower route to the same picture,
 * such as stamping point by point. All images are converted to `kFormat` before anything is drawn
 * on them.
 */
#include "mattecraft/Painting/Raster/Raster.h"

#include "support/Pictures.h"

#include <QRandomGenerator>

#include <numbers>

namespace {

using namespace Raster;

QImage target(QSize size, const QColor& color = Qt::transparent)
{
    return solidPicture(size, color).convertToFormat(kFormat);
}

TEST(Raster, EachBlendFollowsItsFormula)
{
    const QRgb source = qRgba(102, 51, 0, 153);
    const QRgb destination = qRgba(200, 20, 100, 200);
    // Alpha is 153 / 255 = 0.6. Paste gives red 102 + 200 × 0.4 = 182; the pen gives 102 × 0.6 +
    // 200 × (1 − 0.4) = 181; completion keeps the larger value of each channel. The eraser scales
    // colour by 0.4 and subtracts alpha, 200 − 153 = 47.
    const std::pair<Blend, QRgb> cases[] = {
        {Blend::pen, qRgba(181, 47, 100, 200)},        {Blend::eraser, qRgba(80, 8, 40, 47)},
        {Blend::paste, qRgba(182, 59, 40, 233)},       {Blend::autoEraser, qRgba(18, 0, 100, 47)},
        {Blend::completion, qRgba(200, 51, 100, 200)},
    };
    for (const auto& [blend, expected] : cases) {
        EXPECT_EQ(blendPixel(blend, source, destination), expected) << int(blend);
        // An empty source must change nothing, whatever the blend.
        EXPECT_EQ(blendPixel(blend, 0, destination), destination) << int(blend);
    }
}

TEST(Raster, JoiningSpansGivesThePixelsOfStampingOneByOne)
{
    const std::pair<Pipeline, QRgb> cases[] = {
        {{Fragment::stampPlain, Blend::pen}, qRgba(255, 0, 0, 204)},
        {{Fragment::stampPlain, Blend::pen}, qRgba(40, 90, 10, 60)},
        {{Fragment::stampEraser, Blend::eraser}, qRgba(0, 0, 0, 255)},
        {{Fragment::stampEraser, Blend::eraser}, qRgba(0, 0, 0, 9)},
    };
    for (const auto& [pipeline, color] : cases) {
        // The fixed seed repeats the same stamp sizes on every run.
        QRandomGenerator random(7);
        std::vector<Point> points;
        // The 600 points overlap heavily and run past all four edges, so joined spans are tried
        // with clipping as well.
        for (double t = 0; t < 12; t += 0.02)
            points.push_back(
                {{40 + 45 * std::cos(t), 30 + 35 * std::sin(1.7 * t)}, color, 0, float(random.bounded(14.0))});

        QImage together = noisePicture({80, 60}).convertToFormat(kFormat);
        // A deep copy, so both ways of drawing start from the same noise.
        QImage apart = together.copy();
        drawPoints(together, pipeline, points, {});
        for (const Point& point : points)
            drawPoints(apart, pipeline, {&point, 1}, {});
        EXPECT_TRUE(together == apart) << std::hex << color;
    }
}

TEST(Raster, AStampIsAHardDiscAndWildOnesDoNoHarm)
{
    const Pipeline pen{Fragment::stampPlain, Blend::pen};
    QImage image = target({40, 40});
    const Point disc{{20, 20}, qRgb(255, 0, 0), 0, 20};
    EXPECT_EQ(drawPoints(image, pen, {&disc, 1}, {}), QRect(10, 10, 20, 20));
    for (int y = 0; y < 40; ++y) {
        // Pixel x has its centre at x + 0.5, so its distance from the stamp's centre at 20 is x −
        // 19.5. Those nearer than the radius of 10 are filled completely; there is no soft edge.
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(image.pixel(x, y), std::hypot(x - 19.5, y - 19.5) < 10 ? disc.color : 0) << x << ' ' << y;
    }

    const Point wild[] = {
        {{qQNaN(), 5}, ~0U, 0, 9}, {{1e300, -1e300}, ~0U, 0, 9}, {{5, 5}, ~0U, 0, -9}, {{5, 5}, ~0U, 0, INFINITY}};
    // Not a number, far away, negative or infinite: each is skipped, and the empty rectangle
    // reports that no pixel changed.
    EXPECT_TRUE(drawPoints(image, pen, wild, {}).isEmpty());
}

TEST(Raster, QuadsAreTurnedAnticlockwiseAndSampledBilinearly)
{
    QImage image = target({60, 60});
    const QImage quadrants = quadrantPicture({8, 8}).convertToFormat(kFormat);
    // After the quarter turn the 40 by 20 quad covers x 20 to 40 and y 10 to 50. The source's top
    // right corner comes to the top left, its top left to the bottom left, and x = 15 is no longer
    // covered.
    drawQuad(image, Blend::paste, makeQuad({30, 30}, {40, 20}, std::numbers::pi / 2), {}, quadrants);
    EXPECT_THAT(image.pixelColor(24, 14), IsColor(quadrants.pixelColor(7, 0)));
    EXPECT_THAT(image.pixelColor(24, 45), IsColor(quadrants.pixelColor(0, 0)));
    EXPECT_EQ(image.pixel(15, 30), 0U);

    QImage ramp = target({2, 1}, Qt::black);
    ramp.setPixelColor(1, 0, Qt::white);
    QImage stretched = target({4, 1});
    drawQuad(stretched, Blend::paste, makeQuad({2, 0.5}, {4, 1}, 0), {}, ramp);
    // Target pixel 1 has its centre at 1.5 of 4, which is 0.75 in the source and 0.25 past the
    // first texel's centre: 255 × 0.25 ≈ 64. The outer pixels fall beyond the texel centres and
    // are held at 0 and 255.
    for (const auto& [x, level] : {std::pair(0, 0), {1, 64}, {2, 191}, {3, 255}})
        EXPECT_NEAR(qRed(stretched.pixel(x, 0)), level, 1);
}

} // namespace
