/*
 * Pins down the numbers between a touch and its stamps: smoothing of points into curve samples,
 * conversion to canvas coordinates, spacing of stamps, and the force, halo and colour rules.
 * Expected values follow from simple geometry, so a change in rounding or in the order of scaling
 * shows up at once. Some cases change the `device/scale` setting midway, and later expectations in
 * the same test depend on it.
 */
#include "PaintingFixture.h"
#include "Platform/Core/Settings.h"
#include "mattecraft/Painting/ForcePanRecognizer.h"

#include <numbers>

namespace {

using testing::ElementsAre;
using StrokeGeometry = PaintingFixture;

// Earlier points only prepare the generator; just the samples returned for the final push are
// kept.
std::vector<QPointF> lastPiece(const std::vector<QPointF>& points)
{
    BezierGenerator generator;
    std::vector<QPointF> piece;
    for (const QPointF point : points)
        piece = generator.pushPoint(point);
    return piece;
}

TEST(BezierGenerator, SamplesEvenlyBetweenMidpoints)
{
    EXPECT_TRUE(lastPiece({{0, 0}, {9, 9}}).empty());
    // Repeating the last point yields no samples.
    EXPECT_TRUE(lastPiece({{0, 0}, {9, 9}, {20, 5}, {20, 5}}).empty());
    EXPECT_EQ(lastPiece({{0, 0}, {9, 9}, {20, 5}}).front(), QPointF(0, 0));
    // With four points, the last piece runs from the midpoint of the second and third, 15, to that
    // of the third and fourth, 25. The end appears twice.
    EXPECT_THAT(lastPiece({{0, 0}, {10, 0}, {20, 0}, {30, 0}}),
                ElementsAre(QPointF(15, 0), QPointF(25, 0), QPointF(25, 0)));

    // A corner with arms of 24 is 38.96 long.
    const std::vector<QPointF> corner = lastPiece({{-9, 0}, {0, 0}, {48, 0}, {48, 48}});
    // Ten steps of 38.96 / 10 = 3.896 need eleven samples, and the repeated end makes twelve.
    ASSERT_EQ(corner.size(), 12U);
    EXPECT_EQ(corner.back(), QPointF(48, 24));
    for (size_t i = 0; i < 10; ++i)
        EXPECT_NEAR(QLineF(corner[i], corner[i + 1]).length(), 3.896, 0.02);
}

TEST(BezierGenerator, NearlyStraightStrokesEndAndStayOnTheirPath)
{
    for (double wobble = 0.001; wobble < 1; wobble += 0.001) {
        // The piece runs from (15, 15) to (45, 45 + wobble / 2), so a sample outside this box has
        // left the path. The small wobbles bring the curve as close to a straight line as possible
        // without being one.
        for (const QPointF sample : lastPiece({{-30, -30}, {0, 0}, {30, 30}, {60, 60 + wobble}}))
            ASSERT_TRUE(QRectF(14, 14, 33, 33).contains(sample)) << wobble;
    }
    // The number of samples stays small however far apart the points are.
    EXPECT_EQ(lastPiece({{0, 0}, {1, 0}, {1e30, 5}, {7, 1e30}}).size(), 3U);
}

TEST_F(StrokeGeometry, LinesFollowForceScaleAndOffset)
{
    pen->setPointSize(20);
    // Force has no effect until `forceSensitive` is set. With it at 1, a fall from full force to
    // none takes only one point off the size of 20.
    EXPECT_EQ(pen->line({{0, 0}, 0.3}, {{1, 1}, 0.9}).front().pointSize, 20);
    pen->forceSensitive = 1;
    EXPECT_DOUBLE_EQ(pen->line({{0, 0}, 1}, {{1, 1}, 0}).front().pointSize, 19);

    canvas.setScale(2);
    canvas.setContentOffset({10, 0});
    const InkLine line = pen->makeLine({30, 40}, {50, 40}).front();
    // The offset is added before dividing by the scale: (30 + 10) / 2 = 20 and (40 + 0) / 2 = 20.
    // Size and step are halved too, unless `scaleWithCanvas` is set.
    EXPECT_EQ(line.begin, QPointF(20, 20));
    EXPECT_EQ(line.pointSize, 10);
    EXPECT_EQ(line.pointStep, 0.5);
    pen->scaleWithCanvas = true;
    EXPECT_EQ(pen->makeLine({}, {}).front().pointSize, 20);

    const Decal decal({30, 40}, {100, 50}, "id", 0, canvas);
    EXPECT_EQ(decal.center, QPointF(20, 20));
    EXPECT_EQ(decal.size, QSizeF(50, 25));
}

TEST_F(StrokeGeometry, StampsAreAStepApartAndLeaveOutTheEnd)
{
    const auto stamps = [&](QPointF end, double step) {
        std::vector<QPointF> positions;
        LineStrip strip({{{0, 0}, end, 5, step}}, pen);
        for (const Raster::Point& point : strip.vertexBuffer({}))
            positions.push_back(point.position);
        return positions;
    };
    // The step is counted in pixels of the screen, whose scale is 2.
    EXPECT_THAT(stamps({10, 0}, 8), ElementsAre(QPointF(0, 0), QPointF(4, 0)));
    // 10 points are 20 pixels, or 5 steps of 4, which gives stamps at 0 to 8. The one at 10 is
    // left to the next line, so joints are not stamped twice.
    EXPECT_THAT(stamps({10, 0}, 4),
                ElementsAre(QPointF(0, 0), QPointF(2, 0), QPointF(4, 0), QPointF(6, 0), QPointF(8, 0)));
    Settings::set("device/scale", "1");
    EXPECT_THAT(stamps({10, 0}, 4), ElementsAre(QPointF(0, 0), QPointF(4, 0)));
    Settings::set("device/scale", "3");
    // 7.5 steps: the last stamp is short of the end by half a step.
    const std::vector<QPointF> thirds = stamps({10, 0}, 4);
    ASSERT_EQ(thirds.size(), 7U);
    // Seven stamps are numbered 0 to 6 and spaced 10 / 7.5 apart, so the last lies at 8.
    EXPECT_DOUBLE_EQ(thirds.back().x(), 6 / 7.5 * 10);
    // A line without length, or a step of zero or less, still gives one stamp; this also keeps the
    // step from being used as a divisor.
    EXPECT_EQ(stamps({0, 0}, 4).size(), 1U);
    EXPECT_EQ(stamps({10, 0}, 0).size(), 1U);
    EXPECT_EQ(stamps({10, 0}, -1).size(), 1U);

    LineStrip downwards({{{0, 0}, {0, 9}, 5, 1}}, pen);
    // The y axis points down while angles count anticlockwise, so a downward line has a negative
    // angle.
    EXPECT_NEAR(downwards.vertexBuffer({BrushRotation::Kind::ahead}).front().angle, -std::numbers::pi / 2, 1e-6);
}

TEST_F(StrokeGeometry, HaloHoldsItsCoreBackUntilTheStrokeHasMovedOn)
{
    const auto halo = canvas.registerBrush<HaloBrush>("Halo");
    halo->setPointSize(20);
    halo->pointStep = 3;
    EXPECT_EQ(halo->makeLine({0, 0}, {7.4, 0}).size(), 1U);
    // The stroke has now moved exactly 7.5, the difference between the halo's radius of 10 and the
    // core's of 2.5. Only going beyond that releases the first core line.
    EXPECT_EQ(halo->makeLine({7.4, 0}, {7.5, 0}).size(), 1U);

    const InkLines lines = halo->makeLine({7.5, 0}, {9, 0});
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_FALSE(lines[0].color);
    EXPECT_EQ(lines[1].color, InkColor::white);
    EXPECT_EQ(lines[1].pointSize, 5);
    EXPECT_EQ(lines[1].pointStep, 1);
    // Three segments were made and one core line was released, so two are still waiting. Ending
    // the stroke hands them over and empties the store, so a second call finds nothing.
    EXPECT_EQ(halo->endStroke({}).size(), 2U);
    EXPECT_TRUE(halo->endStroke({}).empty());
}

TEST_F(StrokeGeometry, PanForceComesFromTheTouchOrTheSpeed)
{
    ForcePanRecognizer recognizer(&canvas, {});
    recognizer.updateForce(1.5, {});
    EXPECT_EQ(recognizer.force, 0.5);
    recognizer.forceEnabled = false;
    // Without touch force, the results match the square root of 1000 / speed with the speed held
    // between 100 and 5000: √10 = 3.162, 1 and √0.2 = 0.447.
    for (const auto& [speed, force] : {std::pair(0.0, 3.162), {1000, 1}, {9000, 0.447}}) {
        recognizer.updateForce(1.5, {0, speed});
        EXPECT_NEAR(recognizer.force, force, 0.001);
    }
}

TEST(InkColor, HexFormsTruncateAndStopAtTheFirstOtherCharacter)
{
    // Alpha comes first. 0.5 × 255 = 127.5 is cut to 7f, and 0.25 × 255 = 63.75 to 3f.
    EXPECT_EQ((InkColor{0.5, 0.25, 1, 1}.toHex()), "ff7f3fff");
    EXPECT_EQ(InkColor::fromHex("zz"), InkColor{});
    // Every alpha level must survive the conversion to a fraction and back without slipping by
    // one.
    for (int level = 0; level < 256; ++level)
        ASSERT_EQ(InkColor::fromHex(QString::asprintf("0x%02x000000", level)).toRgba(), qRgba(0, 0, 0, level));

    EXPECT_EQ(colorWithHexString(" #1a2b3c\n"), QColor(26, 43, 60));
    // Reading stops at the Z, and the 0x12 read so far counts as the whole number, so 18 ends up
    // in blue.
    EXPECT_THAT(colorWithHexString("12ZZZZ", 0.5), IsColor(QColor(0, 0, 18, 128)));
    EXPECT_FALSE(colorWithHexString("##1A2B3C").isValid());
    EXPECT_FALSE(colorWithHexString("0x666666").isValid());
}

} // namespace
