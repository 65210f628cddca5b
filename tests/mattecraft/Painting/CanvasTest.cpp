/*
 * Drives a 200 by 100 canvas through touches, taps, decals and history calls, then judges the
 * outcome by pixels, recorded elements or observer notices. Strokes made through touches need the
 * press to be held first, which the fixture's `hold` does by moving time on. Pixels and recorded
 * data are checked separately, because the two can differ: a redraw rebuilds the picture from the
 * data and drops whatever was only drawn.
 */
#include "PaintingFixture.h"
#include "Platform/Core/ImageCodec.h"

#include <QTest>

namespace {

using testing::ElementsAre;
using CanvasTest = PaintingFixture;

// Each callback appends one word, so a single list comparison covers order, count and absence of
// notices together.
struct Notices : DataObserver {
    void didBeginLineStrip(LineStrip&, CanvasData&) override { heard << "begin"; }
    void didFinishElement(CanvasElement& element, CanvasData&) override
    {
        heard << QString("finish %1").arg(element.index);
    }
    void didClear(CanvasData&) override { heard << "clear"; }
    void didUndo(CanvasData&) override { heard << "undo"; }
    void didRedo(CanvasData&) override { heard << "redo"; }
    void didReset(CanvasData&, CanvasData&) override { heard << "reset"; }

    QStringList heard;
};

TEST_F(CanvasTest, TheMouseErasesABandAndThePenRestoresItHoweverOftenItOverlaps)
{
    placeMask();
    eraser->use();
    QTest::mousePress(&canvas, Qt::LeftButton, {}, {20, 50});
    // The press must last 100 ms before moves draw; 99 ms counts as a swipe, as the swipe test
    // below shows.
    advance(100ms);
    for (const int x : {60, 100, 140, 180})
        QTest::mouseMove(&canvas, {x, 50});
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, {180, 50});

    int erased = 0;
    for (int y = 0; y < kSize.height(); ++y)
        erased += pixel(100, y) == kClear;
    // Column 100 is crossed by a 25 point eraser, so about 25 rows vanish; the tolerance of one
    // allows for the rounding of the disc's edge.
    EXPECT_NEAR(erased, 25, 1);
    // Row 30 lies 20 rows above the stroke's centre, beyond the eraser's radius of 12.5.
    EXPECT_EQ(pixel(100, 30), kKept);

    pen->use();
    // The overlay is translucent, so a pen that built up colour would exceed 204 by the second
    // coat. Every coat must land on the same value as the untouched mask.
    for (int coat = 0; coat < 3; ++coat) {
        strokeAcross(50);
        EXPECT_EQ(canvas.colorAt({100.9, 50}), QColor(204, 0, 0, 204));
    }
}

TEST_F(CanvasTest, UndoStopsAtTheMaskAndANewStrokeEmptiesRedo)
{
    placeMask();
    eraser->use();
    strokeAcross(50);
    const QImage erased = canvas.snapshot();

    canvas.undo();
    // The first undo removes the erasing; this one finds only the mask left and must not remove
    // it. A single redo then brings the erasing back, which shows that the second undo moved
    // nothing.
    canvas.undo();
    EXPECT_EQ(pixel(100, 50), kKept);
    EXPECT_TRUE(canvas.data().canUndo());
    canvas.redo();
    EXPECT_THAT(canvas.picture(), LooksLike(erased));

    canvas.undo();
    strokeAcross(20);
    EXPECT_FALSE(canvas.data().redo());
    // The mask holds index 1. The new stroke takes 2, the index the undone stroke had, because
    // that stroke is gone for good.
    EXPECT_EQ(canvas.data().lastElementIndex(), 2);
}

TEST_F(CanvasTest, OnlyARecordedClearLastsAndItCanBeUndone)
{
    strokeAcross(50);
    // Passing false wipes the pixels but leaves the elements, so the next redraw paints the stroke
    // again.
    canvas.clear(false);
    EXPECT_TRUE(isBlank());
    canvas.redraw();
    EXPECT_FALSE(isBlank());

    canvas.clear(true);
    canvas.redraw();
    EXPECT_TRUE(isBlank());
    canvas.undo();
    EXPECT_FALSE(isBlank());
    canvas.redo();
    EXPECT_TRUE(isBlank());
    EXPECT_EQ(canvas.data().clearedElements.size(), 1U);
}

TEST_F(CanvasTest, ObserversHearEachChangeInOrderUntilTheyAreReleased)
{
    auto notices = std::make_shared<Notices>();
    canvas.data().addObserver(notices);
    canvas.data().onUndo([&](CanvasData&) { notices->heard << "handler"; });
    // Clearing an empty canvas gives no notice: the expected list starts with the first tap's
    // "begin".
    canvas.clear();
    canvas.renderTap({5, 5});
    canvas.renderTap({9, 5});
    eraser->use();
    // The eraser tap adds nothing to the list, so the undo that follows acts on the second pen
    // tap.
    canvas.renderTap({5, 5});
    EXPECT_FALSE(canvas.data().redo());
    canvas.undo();
    canvas.redo();
    canvas.clear();
    canvas.resetData();
    // The observer is still attached after the reset and hears "finish 1": numbering starts again,
    // and a decal finishes without a "begin".
    placeMask();
    EXPECT_THAT(notices->heard, ElementsAre("begin", "finish 1", "begin", "finish 2", "undo", "handler", "redo",
                                            "clear", "reset", "finish 1"));

    // This drops the last strong reference, so the list of live observers can be empty only if the
    // canvas data holds its observers weakly.
    notices.reset();
    EXPECT_TRUE(canvas.data().observers->aliveObservers().empty());
}

TEST_F(CanvasTest, TheRedrawNoticeComesOffTheMainThread)
{
    struct Redraws : ActionObserver {
        void didRedraw(const Canvas*, const RenderTarget*) override { offMainThread += !isMainThread(); }
        // Atomic because it is written on another thread and read here. A call on the main thread
        // adds 0, so the expected 1 means exactly one notice, off the main thread.
        std::atomic<int> offMainThread = 0;
    };
    const auto redraws = std::make_shared<Redraws>();
    canvas.addObserver(redraws);
    canvas.redraw();
    settle();
    EXPECT_EQ(redraws->offMainThread, 1);
}

TEST_F(CanvasTest, QuickSwipesStillTapsAndPinchesLeaveNoMark)
{
    int ended = 0;
    canvas.canvasTouchEndedBlock = [&](const CanvasTouch&) { ++ended; };
    const auto swipe = [&](int touchCount) {
        for (const double x : {40, 80, 120})
            canvas.touchesMoved({.location = {x, 50}, .touchCount = touchCount});
        canvas.touchesEnded({{120, 50}});
        // A whole second lets any hold still pending from this touch run out before the next case
        // starts.
        advance(1s);
    };

    canvas.touchesBegan({{10, 50}});
    advance(99ms);
    swipe(1);

    // Held long enough, but the only move goes to the point where the press began, so there is no
    // line to draw.
    stroke({{50, 50}});

    canvas.touchesBegan({{10, 50}});
    // The second finger arrives before the hold is complete, so the moves after the 100 ms still
    // draw nothing.
    canvas.touchesBegan({.location = {10, 80}, .touchCount = 2});
    advance(100ms);
    swipe(1);

    hold({10, 50});
    swipe(2);

    EXPECT_TRUE(isBlank());
    EXPECT_FALSE(canvas.data().canUndo());
    // One for each sequence above: quick swipe, still tap, pinch during the hold, pinch after it.
    // The block is called even when nothing was drawn.
    EXPECT_EQ(ended, 4);

    stroke({{50, 50}, {90, 50}});
    EXPECT_EQ(pixel(70, 50), kKept);
}

TEST_F(CanvasTest, ACancelledStrokeStaysOpenUntilTheNextTouchEnds)
{
    hold({20, 20});
    canvas.touchesMoved({{40, 20}});
    canvas.touchesMoved({{60, 30}});
    canvas.touchesCancelled();
    EXPECT_TRUE(canvas.data().elements.empty());
    // The cancelled line was not recorded, yet it is still open; this stroke's end closes it, and
    // one element results instead of two.
    strokeAcross(70);
    EXPECT_EQ(canvas.data().elements.size(), 1U);
}

TEST_F(CanvasTest, WhatTheDelegateRefusesIsNeverDrawn)
{
    struct Refusal : RenderingDelegate {
        bool shouldRenderTap(Canvas&, QPointF) override { return false; }
        bool shouldRenderDecal(Canvas&, Decal&) override { return false; }
        bool shouldBeginLine(Canvas&, QPointF, double) override { return false; }
    };
    auto refusal = std::make_shared<Refusal>();
    canvas.renderingDelegate = refusal;
    strokeAcross(50);
    canvas.renderTap({5, 5});
    placeMask();
    EXPECT_TRUE(isBlank());

    // The canvas keeps its delegate weakly, so releasing it here restores drawing without the
    // canvas being told.
    refusal.reset();
    strokeAcross(50);
    EXPECT_FALSE(isBlank());
}

TEST_F(CanvasTest, TheEraserPassIsDrawnButNotRecordedAndMayBeMissing)
{
    place(solidPicture(kSize, Qt::blue));
    canvas.renderTap({50, 50});
    // The tap first erases what lies under it and then paints, so none of the blue is left.
    EXPECT_EQ(pixel(50, 50), kKept);
    canvas.redraw();
    // The redraw replays only the recorded pen tap on the blue. Red becomes 255 × 0.8 = 204, while
    // blue and full alpha stay.
    EXPECT_EQ(pixel(50, 50), qRgb(204, 0, 255));

    // No Eraser is registered here, so the tap is painted without the erasing pass, in the default
    // black.
    Canvas bare({10, 10});
    bare.renderTap({5, 5});
    EXPECT_EQ(bare.colorAt({5, 5}), QColor(Qt::black));
}

TEST_F(CanvasTest, AutomaticDecalsSubtractAndComplete)
{
    QImage region = solidPicture(kSize, Qt::transparent).convertToFormat(QImage::Format_ARGB32);
    // A single marked pixel in a transparent region: only that pixel may be subtracted, and its
    // neighbour at 31 must survive.
    region.setPixelColor(30, 40, kOverlay);
    placeMask();
    place(region, RenderDecalType::aiEreaser);
    EXPECT_EQ(pixel(30, 40), kClear);
    EXPECT_EQ(pixel(31, 40), kKept);
    // The small picture is stretched over the canvas. It fills the hole at 30 and leaves 31
    // unchanged, so completion does not add to what is already there.
    place(solidPicture({20, 10}, kOverlay), RenderDecalType::aiAutoComplete);
    EXPECT_EQ(pixel(30, 40), kKept);
    EXPECT_EQ(pixel(31, 40), kKept);

    // Decals refer to their texture by id, so without textures a redraw has nothing to paint for
    // them.
    canvas.removeAllTextures();
    canvas.redraw();
    EXPECT_TRUE(isBlank());
}

TEST_F(CanvasTest, TexturesAreSharedByIdAndGiveBrushesTheirShape)
{
    const QImage square = solidPicture({8, 8}, Qt::black);
    const auto first = *canvas.makeTexture(square, "a");
    // The null picture does no harm because the id is already known and the existing texture is
    // returned.
    EXPECT_EQ(first, *canvas.makeTexture(QImage(), "a"));
    EXPECT_FALSE(canvas.registerBrushWithData("Bad", "no picture"));
    EXPECT_FALSE(canvas.registerBrushWithFile("Bad", homePath("missing")));
    EXPECT_FALSE(canvas.findBrush("Bad"));
    EXPECT_EQ(canvas.textures().size(), 1U);

    const auto brush = *canvas.registerBrushWithData("Square", ImageCodec::encodePng(square));
    brush->color = Qt::green;
    brush->setPointSize(20);
    brush->use();
    canvas.renderTap({50, 50});
    // The corner (59, 59) is about 13.4 from the centre, outside a disc of radius 10, so only the
    // square texture can have coloured it. The stamp covers 40 to 59, which leaves 60 clear.
    EXPECT_EQ(pixel(59, 59), qRgb(0, 255, 0));
    EXPECT_EQ(pixel(60, 59), kClear);
}

TEST_F(CanvasTest, AnOpenRedrawWithoutAlphaMakesAMask)
{
    strokeAcross(50);
    pen->updateNoAlphaPipeline();
    // The second argument leaves the commands open, so the handler added below runs only at
    // `commitCommands`.
    canvas.redraw(nullptr, true);
    QImage mask;
    canvas.screenTarget().addCompletedHandler([&] { mask = canvas.resizedImage({100.7, 50}); });
    EXPECT_TRUE(mask.isNull());
    canvas.screenTarget().commitCommands();

    // The width of 100.7 is cut to 100. At half size, mask pixel (50, 25) shows canvas pixel (100,
    // 50) on the stroke, and (50, 5) shows row 10, well away from it.
    ASSERT_EQ(mask.size(), QSize(100, 50));
    EXPECT_EQ(mask.pixel(50, 25), qRgb(255, 0, 0));
    EXPECT_EQ(mask.pixel(50, 5), qRgb(0, 0, 0));

    pen->updatePipeline();
    EXPECT_EQ(SnapshotTarget(canvas).image(*canvas.data().elements.front()).pixel(100, 50), kKept);
    // The snapshot draws the element on its own, so the canvas still shows the opaque mask.
    EXPECT_EQ(pixel(100, 50), qRgb(255, 0, 0));
}

TEST_F(CanvasTest, ReadingOutsideGivesNothing)
{
    // Bounds are half open: on a 200 by 100 canvas, x = 200 and y = 100 are already outside, as is
    // any negative fraction.
    for (const QPointF point : {QPointF(-0.5, 0), {200, 0}, {0, 100}, {qQNaN(), 0}})
        EXPECT_FALSE(canvas.colorAt(point));
    for (const QSizeF size : {QSizeF(0, 9), {9, -1}, {qInf(), 9}, {9, qQNaN()}})
        EXPECT_TRUE(canvas.resizedImage(size).isNull());

    // A canvas without width must take taps and decals without failing and simply have no picture.
    canvas.setDrawableSize({0, 100});
    canvas.renderTap({0, 0});
    placeMask();
    EXPECT_TRUE(canvas.picture().isNull());
}

TEST_F(CanvasTest, AHostIsToldJustWhatChangedAndPaintLandsUnderTheFingerAtAnyZoom)
{
    canvas.setScale(2);
    canvas.setZoom(2);
    canvas.setContentOffset({30, 10});
    canvas.setDrawableSize({300, 300});
    pen->setPointSize(20);

    QRect changed;
    // Uniting the rectangles makes any area reported beyond the stamp show up in the final
    // comparison.
    QObject::connect(&canvas, &Canvas::pictureChanged, [&](const QRect& pixels) { changed |= pixels; });
    canvas.renderTap({250, 200});
    // The 20 pixel stamp is centred on the touch, 250 − 10 = 240 and 200 − 10 = 190, so scale,
    // zoom and offset cancel out between input and drawing.
    EXPECT_EQ(changed, QRect(240, 190, 20, 20));
}

} // namespace
