/*
 * Checks the editor's arithmetic on plain values, with no service and no page: fitting a picture
 * between the bars, carrying layers from one shape to another, filling slots and composing the
 * output. Frames and the picture areas inside them are converted by frameAround and pictureArea,
 * so most expectations are written as picture areas. Arrangement keeps state between calls: a
 * layer is placed, the shape is changed or cut, and only then is its frame read for the size now
 * shown.
 */
#include "mattecraft/Sections/Main/Eraser/Controller/Composition/Composition.h"

#include "mattecraft/Sections/Main/Eraser/Controller/Composition/Arrangement.h"

#include "Platform/Core/ImageCodec.h"
#include "mattecraft/Sections/Main/Eraser/Controller/Composition/EditorGeometry.h"
#include "support/Pictures.h"

#include <QPainter>

using namespace EditorGeometry;

TEST(EditorGeometryTest, PicturesFitBetweenTheBars)
{
    Stage stage{.screen = {390, 844}, .topBar = 91, .bottomInset = 34};
    // The bars leave 844 − 91 − 34 − 90 = 629 points of height. The square takes the full width
    // and is centred, with its top at 91 + (629 − 390) / 2 = 210.5.
    EXPECT_EQ(fitRect({500, 500}, 90, stage), QRectF(0, 210.5, 390, 390));
    EXPECT_EQ(fitRect({500, 1000}, 90, stage), QRectF(53, 122, 284, 567)) << "shrinks once although it fits";
    EXPECT_EQ(fitRect({900, 1000}, 90, stage).size(), QSizeF(373, 414));
    // Fourteen points on each side leave a width of 362, and the top moves to 91 + (629 − 362) / 2
    // = 224.5.
    stage.hasSideMargins = true;
    EXPECT_EQ(fitRect({500, 500}, 90, stage), QRectF(14, 224.5, 362, 362));
}

TEST(EditorGeometryTest, TheLayerShiftTurnsRoundOnlyForNamesWithoutABlank)
{
    EXPECT_DOUBLE_EQ(layerShift(0.75, "iPhone 8"), -2);
    EXPECT_DOUBLE_EQ(layerShift(0.75, "Simulator x64"), 2);
}

TEST(EditorGeometryTest, ALayerKeepsItsPlaceAndShareOnABackgroundOfAnotherShape)
{
    // The centre moves in proportion on each axis, while the size follows the smaller of the two
    // ratios. In the second row the centre (120, 110) goes to (60, 110) and 40 × 20 shrinks by 200
    // / 400 to 20 × 10, which puts the corner at (50, 105).
    const struct {
        QSizeF oldSize;
        QSizeF newSize;
        QRectF picture;
        QRectF expected;
    } cases[] = {
        {{400, 300}, {800, 600}, {100, 100, 40, 20}, {200, 200, 80, 40}},
        {{400, 300}, {200, 300}, {100, 100, 40, 20}, {50, 105, 20, 10}},
        {{400, 300}, {400, 100}, {380, 280, 20, 20}, {386.667, 93.333, 6.667, 6.667}},
    };
    for (const auto& [oldSize, newSize, picture, expected] : cases) {
        const QRectF result = pictureArea(keptInPlace(frameAround(picture), oldSize, newSize));
        EXPECT_NEAR(result.x(), expected.x(), 1e-3);
        EXPECT_NEAR(result.y(), expected.y(), 1e-3);
        EXPECT_NEAR(result.width(), expected.width(), 1e-3);
        EXPECT_NEAR(result.height(), expected.height(), 1e-3);
    }
}

namespace {

/// A phone's composition of that shape, which takes a whole point where the shape would be thinner.
QSizeF shownAt(QSizeF shape)
{
    return fitRect(shape, kBottomBarReserve, {.screen = {375, 812}, .topBar = 88, .bottomInset = 34}).size();
}

// The default tolerance only allows for rounding in the arithmetic; rows written with rounded
// decimals pass a wider one.
void expectNear(const QRectF& actual, const QRectF& expected, double tolerance = 1e-6)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.width(), expected.width(), tolerance);
    EXPECT_NEAR(actual.height(), expected.height(), tolerance);
}

} // namespace

TEST(ArrangementTest, EachShapeIsTakenFromTheReferenceAndNotFromTheShapeBefore)
{
    const QSizeF size = shownAt({1000, 800});
    const QRectF picture(50, 60, 100, 80);
    // The part is in pixels of the reference, the picture in points as shown. For 800 × 800 the
    // part starts at pixel 100, or 37.5 points, and 800 pixels now fill the 375 points that 1000
    // filled, a factor of 1.25. So x becomes (50 − 37.5) × 1.25 = 15.625 and y becomes 60 × 1.25 =
    // 75.
    const struct {
        QSizeF shape;
        QRectF part;
        QRectF picture;
    } cases[] = {
        {{1000, 800}, {0, 0, 1000, 800}, picture},
        {{800, 800}, {100, 0, 800, 800}, {15.625, 75, 125, 100}},
        // The narrow shapes show the middle; the layer keeps the size that the long side gives it.
        {{1, 9999}, {499.96, 0, 0.08, 800}, {-3005.875, 108, 180, 144}},
        {{9999, 1}, {0, 399.95, 1000, 0.1}, {50, -89.981, 100, 80}},
    };
    // Declared before the arrangement, so the layer outlives the pointer handed over.
    QObject layer;
    Arrangement arrangement(size, {1000, 800});
    arrangement.place(&layer, frameAround(picture), size);
    for (const auto& [shape, part, expected] : cases) {
        // Has to come before frameOf, which is only told the shown size and answers for the shape
        // set last.
        expectNear(arrangement.reshape(shape), part, 1e-3);
        expectNear(pictureArea(*arrangement.frameOf(&layer, shownAt(shape))), expected, 0.1);
    }

    // Round the odd shapes and back: nothing has built on anything.
    for (const QSizeF shape : {QSizeF(1200, 800), QSizeF(1, 9999), QSizeF(9999, 1), QSizeF(1200, 800)})
        arrangement.reshape(shape);
    arrangement.reshape({1000, 800});
    // The default tolerance leaves no room for drift gathered on the way.
    expectNear(*arrangement.frameOf(&layer, size), frameAround(picture));
}

TEST(ArrangementTest, APlaceSetAtAShapeAndACutBecomeWhatLaterShapesAreTakenFrom)
{
    const QSizeF size = shownAt({1000, 800});
    QObject moved;
    QObject kept;
    Arrangement arrangement(size, {1000, 800});
    arrangement.place(&moved, frameAround({50, 60, 100, 80}), size);
    arrangement.place(&kept, frameAround({200, 100, 40, 40}), size);

    arrangement.reshape({800, 800});
    const QSizeF square = shownAt({800, 800});
    const QRectF movedThere = frameAround({10, 20, 50, 50});
    // Set while the square is the current shape. The detour over 1 × 9999 must not lose it.
    arrangement.place(&moved, movedThere, square);
    arrangement.reshape({1, 9999});
    arrangement.reshape({800, 800});
    expectNear(*arrangement.frameOf(&moved, square), movedThere);

    // A cut to the square's left half: later shapes come out of that half.
    arrangement.cut({0, 0, 400, 800}, {800, 800}, {400, 800});
    // Read straight after the cut, to be compared once the shape has changed and come back.
    const QRectF cutFrame = *arrangement.frameOf(&kept, shownAt({400, 800}));
    // The middle of the 400 × 800 half: (800 − 400) / 2 = 200 from its top. The old reference
    // would have given a part 800 pixels wide.
    expectNear(arrangement.reshape({400, 400}), {0, 200, 400, 400});
    arrangement.reshape({400, 800});
    expectNear(*arrangement.frameOf(&kept, shownAt({400, 800})), cutFrame);
    // A layer that was not placed has no frame.
    EXPECT_FALSE(arrangement.frameOf(nullptr, size));
}

TEST(EditorGeometryTest, ACutOutIsCentredInItsSlotAndNotEnlarged)
{
    const QRectF slot(100, 200, 400, 600);
    // The template is shown at 390 / 1000 = 0.39, which puts the slot's centre (300, 500) at (117,
    // 195). The cut-out is smaller than the slot and keeps its size, 39 × 58.5 as shown, so its
    // corner is (117 − 19.5, 195 − 29.25).
    EXPECT_EQ(pictureArea(slotFrame({100, 150}, slot, {1000, 1000}, {390, 390})), QRectF(97.5, 165.75, 39, 58.5));
    // Too wide for the slot, so it is halved to 400 × 100 before the same centring.
    EXPECT_EQ(pictureArea(slotFrame({800, 200}, slot, {1000, 1000}, {390, 390})), QRectF(39, 175.5, 156, 39));
}

TEST(EditorGeometryTest, AFigureThatStoodOnAnEdgeOfItsSlotStaysOnIt)
{
    const QRectF slot(100, 200, 400, 600);
    const auto figure = [](std::initializer_list<QRect> parts) {
        QImage picture = solidPicture({400, 600}, Qt::transparent);
        QPainter painter(&picture);
        for (const QRect& part : parts)
            painter.fillRect(part, Qt::red);
        return picture;
    };
    // The slot is shown from y = 78 to 312. To stand on the bottom, the opaque part has to end at
    // 312, so the clear margin of 10 pixels, 3.9 points, hangs below: 312 + 3.9 − 19.5 = 296.4.
    // Where two opposite edges are both touched, the picture is centred between them.
    const struct {
        QImage ownPicture;
        Qt::Edges edges;
        QRectF picture;
    } cases[] = {
        // The new cut-out of 100 × 50 has a margin of 10 at its foot.
        {figure({{100, 200, 200, 400}}), Qt::BottomEdge, {97.5, 296.4, 39, 19.5}},
        {figure({{0, 0, 200, 200}}), Qt::TopEdge | Qt::LeftEdge, {39, 78, 39, 19.5}},
        {figure({{0, 0, 200, 100}}), Qt::TopEdge, {97.5, 78, 39, 19.5}},
        {figure({{0, 300, 400, 300}}), Qt::BottomEdge | Qt::LeftEdge | Qt::RightEdge, {97.5, 296.4, 39, 19.5}},
        {figure({{0, 0, 400, 600}}),
         Qt::TopEdge | Qt::BottomEdge | Qt::LeftEdge | Qt::RightEdge,
         {97.5, 185.25, 39, 19.5}},
        {figure({{100, 100, 200, 200}}), {}, {97.5, 185.25, 39, 19.5}},
        // A bust whose hair and shoulders only brush the top and the sides.
        {figure({{180, 0, 40, 100}, {0, 400, 400, 4}, {20, 300, 360, 300}}), Qt::BottomEdge, {97.5, 296.4, 39, 19.5}},
    };
    for (const auto& [ownPicture, edges, picture] : cases) {
        // First finds the sides where the figure is cut off by its own picture, then keeps those
        // where that picture also meets the slot's edge.
        EXPECT_EQ(touchedEdges(ownPicture.size(), cutOffEdges(ownPicture), slot), edges);
        const QRectF placed = pictureArea(slotFrame({100, 50}, slot, {1000, 1000}, {390, 390}, {0, 0, 100, 40}, edges));
        EXPECT_NEAR(placed.x(), picture.x(), 1e-3);
        EXPECT_NEAR(placed.y(), picture.y(), 1e-3);
        EXPECT_NEAR(placed.width(), picture.width(), 1e-3);
    }

    QImage nearlyFull = solidPicture({800, 1200}, Qt::red);
    // The temporary painter ends with this statement, before the image is read. The cleared strip
    // is 4 of 1200 rows, a third of a percent.
    QPainter(&nearlyFull).fillRect(0, 1196, 800, 4, Qt::transparent);
    EXPECT_EQ(cutOffEdges(nearlyFull), Qt::TopEdge | Qt::BottomEdge | Qt::LeftEdge | Qt::RightEdge)
        << "within a hundredth";
    // Scaled into the slot, the picture is 200 wide in 400, which leaves 100 free on either side.
    EXPECT_EQ(touchedEdges({200, 600}, Qt::LeftEdge | Qt::BottomEdge, slot), Qt::BottomEdge)
        << "a narrower picture lies in the middle, away from the sides";
}

TEST(CompositionTest, OnlyATransformedCompositionIsEnlarged)
{
    // With a limit the smaller ratio counts: 2000 / 1000 = 2 and 1500 / 500 = 3 give a factor of
    // 2. Under 2000 × 400 the ratio 400 / 500 is below 1, and the size stays rather than shrinks.
    // Without a limit the flag doubles 300 × 200 but leaves 295 × 413 alone.
    const struct {
        QSize background;
        bool isTransformed;
        OutputRules rules;
        QSize expected;
    } cases[] = {
        {{300, 200}, false, {true, QSize(2000, 2000)}, {300, 200}},
        {{1000, 500}, true, {false, QSize(2000, 1500)}, {2000, 1000}},
        {{1000, 500}, true, {false, QSize(2000, 400)}, {1000, 500}},
        {{300, 200}, true, {false}, {300, 200}},
        {{300, 200}, true, {true}, {600, 400}},
        {{295, 413}, true, {true}, {295, 413}},
    };
    for (const auto& [background, isTransformed, rules, expected] : cases) {
        // With an angle of 0 only the translation remains, and moving alone does not count as
        // transformed.
        const PlacedPicture layer{.transform = QTransform().translate(5, 5).rotate(isTransformed ? 10 : 0)};
        EXPECT_EQ(outputSize({{background}, {}, {layer}}, rules), expected);
    }
}

TEST(CompositionTest, AnUnmovedLayerKeepsEveryPixel)
{
    const QImage picture = noisePicture({501, 333});
    // At 0.375 points to a pixel the layer starts at 37.875 points. Composing has to lead back to
    // pixel 101 exactly, since in noise the slightest shift or blur shows.
    const PlacedPicture layer{.picture = picture, .rect = shownRect({101, 203, 501, 333}, {1000, 800}, {375, 300})};

    const QImage result = compose({{{1000, 800}}, {375, 300}, {layer}}, {1000, 800});

    EXPECT_THAT(result.copy(101, 203, 501, 333), LooksLike(picture));
}

TEST(CompositionTest, ACutThatCannotBeDrawnFails)
{
    const Background background = Background::ofPicture(quadrantPicture({100, 100}));
    EXPECT_FALSE(background.cropped({200, 0, 50, 50}, {50, 50}));
    EXPECT_FALSE(background.cropped({0, 0, 50, 50}, {0, 50}));
    // This would take 3.6 billion pixels, so the failure has to be reported instead of an empty
    // picture returned.
    EXPECT_FALSE(background.cropped({0, 0, 50, 50}, {60'000, 60'000}));
    // The area lies wholly inside one quadrant, so even this extreme stretch must mix in no
    // neighbouring colour.
    EXPECT_THAT(background.cropped({50, 0, 50, 50}, {1, 10'000}).value().picture,
                LooksLike(solidPicture({1, 10'000}, Qt::green)));
}

TEST(CompositionTest, NothingOpaqueOnATransparentBackgroundIsNoFileToSave)
{
    const QRectF place = shownRect({10, 10, 50, 50}, {100, 100}, {100, 100});
    // Yields the encoded bytes, which are empty when there is nothing worth saving. View and
    // output are both 100 × 100, so points equal pixels and (30, 30) lies inside the layer.
    const auto fileOf = [&](const QColor& layer) {
        return encoded({{{100, 100}}, {100, 100}, {{.picture = solidPicture({50, 50}, layer), .rect = place}}},
                       {100, 100}, true);
    };
    EXPECT_TRUE(fileOf(QColor(255, 0, 0, 40)).isEmpty());
    EXPECT_TRUE(fileOf(Qt::transparent).isEmpty());
    EXPECT_THAT(ImageCodec::decode(fileOf(Qt::red)).pixelColor(30, 30), IsColor(Qt::red));
    // An alpha of 40 counted as nothing above, whereas 254 is saved and not rounded up to opaque.
    EXPECT_THAT(ImageCodec::decode(fileOf(QColor(255, 0, 0, 254))).pixelColor(30, 30), IsColor({255, 0, 0, 254}));
}
