/*
 * Drives taps, double taps, long presses, pans, pinches and rotations through a simulated phone
 * and checks which handler gets the input when several could claim it. The fixture shows one bare
 * screen; tests attach handlers to it and lay a child, button or slider over part of it. Handlers
 * write to a shared list or to locals, which the test compares after the input, moving the clock
 * on with advance() where timing decides the outcome.
 */
#include "Platform/UI/Gestures.h"

#include "Platform/UI/Toast.h"
#include "support/Fixture.h"
#include "support/Phone.h"

#include <QTest>

using namespace testing;

namespace {

class Gestures : public Fixture {
protected:
    QWidget* addChild(QWidget* child)
    {
        // Covers x 100 to 199 and y 200 to 299, so onChild (150, 250) falls in its middle and a
        // click at (20, 500) misses it.
        child->setGeometry(100, 200, 100, 100);
        child->show();
        return child;
    }

    Phone phone;
    Screen* screen = phone.showRoot(std::make_unique<Screen>());
    QStringList events;
    const QPoint onChild{150, 250};
};

TEST_F(Gestures, TheInnermostTapWinsAndButtonsKeepTheirs)
{
    addTapGesture(screen, [&] { events << "screen"; });
    QWidget* inner = addChild(new View(screen));
    // The point arrives in the widget's own coordinates: 150 on the window less the child's left
    // edge at 100 gives "inner 50".
    addTapGesture(inner, [&](QPointF point) { events << QString("inner %1").arg(point.x()); });
    phone.clickAt(onChild);
    phone.clickAt({20, 500});
    // Moving 100 pixels between press and release is no tap, so "screen" is not noted a second
    // time.
    phone.drag({20, 500}, {20, 600});
    // Created last, the button lies on top of the inner view at the same spot and keeps the click
    // from both tap handlers.
    addChild(new Button(screen, "button", "Go", {}, [&] { events << "button"; }));
    phone.clickAt(onChild);
    Toast::showLoading({}, screen);
    phone.clickAt({20, 500});
    EXPECT_THAT(events, ElementsAre("inner 50", "screen", "button"));
}

TEST_F(Gestures, ASingleTapWaitsForADoubleTapOfTheSameWidget)
{
    addTapGesture(screen, [&] { events << "single"; });
    addDoubleTapGesture(screen, [&](QPointF) { events << "double"; });
    phone.doubleClickAt(onChild);
    // Time enough for a held-back single tap to fire, so finding just "double" proves that it was
    // dropped and not merely late.
    advance(1s);
    phone.clickAt(onChild);
    EXPECT_THAT(events, ElementsAre("double"));
    advance(1s);
    EXPECT_THAT(events, ElementsAre("double", "single"));
}

TEST_F(Gestures, ALongPressFollowsThePointerAndIsNoTap)
{
    std::vector<GesturePhase> phases;
    addTapGesture(screen, [&] { events << "tap"; });
    addLongPressGesture(screen, [&](const LongPress& press) { phases.push_back(press.phase); });
    phone.press(onChild);
    // The press counts as long at 500 ms: one millisecond earlier nothing has been reported.
    advance(499ms);
    EXPECT_THAT(phases, IsEmpty());
    advance(1ms);
    phone.moveTo({152, 250});
    phone.release({152, 250});
    EXPECT_THAT(phases, ElementsAre(GesturePhase::began, GesturePhase::changed, GesturePhase::ended));
    EXPECT_THAT(events, IsEmpty());
}

TEST_F(Gestures, APanTakesThePressFromAButtonAndKnowsItsSpeed)
{
    std::optional<Pan> last;
    addPanGesture(screen, [&](const Pan& pan) { last = pan; });
    auto* button = new Button(screen, "button", "Go", {}, [&] { events << "button"; });
    addChild(button);
    phone.press(onChild);
    // Ten pixels every 10 ms is one pixel per millisecond, which is the velocity of 1000 per
    // second expected below.
    for (int step = 1; step <= 4; ++step) {
        advance(10ms);
        phone.moveTo(onChild + QPoint(10 * step, 0));
    }
    // The pan has already taken the press away here, so the release that follows cannot click the
    // button.
    EXPECT_FALSE(button->isDown());
    phone.release(onChild + QPoint(40, 0));

    EXPECT_THAT(events, IsEmpty());
    EXPECT_EQ(last->phase, GesturePhase::ended);
    EXPECT_EQ(last->translation, QPointF(40, 0));
    EXPECT_EQ(last->velocity, QPointF(1000, 0));
    phone.clickAt(onChild);
    EXPECT_THAT(events, ElementsAre("button"));
}

TEST_F(Gestures, APanOutlivesThePressedWidgetAndLeavesSlidersAlone)
{
    std::optional<Pan> last;
    addPanGesture(screen, [&](const Pan& pan) { last = pan; });
    QWidget* slider = addChild(new Slider(screen, "slider", "Size"));
    phone.drag(onChild, {190, 250});
    EXPECT_FALSE(last);
    delete slider;

    QWidget* doomed = addChild(new View(screen));
    phone.press(onChild);
    phone.moveTo({150, 280});
    // The pressed widget dies in mid-gesture, yet the screen's handler still hears the end, with
    // 400 - 250 = 150 of translation.
    delete doomed;
    phone.release({150, 400});
    EXPECT_EQ(last->phase, GesturePhase::ended);
    EXPECT_EQ(last->translation, QPointF(0, 150));
}

TEST_F(Gestures, WheelAndFingersBothPinchAndRotate)
{
    double scale = 1, degrees = 0;
    int ends = 0;
    addPinchGesture(screen, [&](const Pinch& pinch) {
        // A pinch reports the change since its previous event, so the product gives the total: two
        // wheel steps make 1.1 * 1.1 = 1.21.
        scale *= pinch.scale;
        ends += pinch.phase == GesturePhase::ended;
    });
    addRotationGesture(screen, [&](const Rotation& rotation) { degrees += rotation.degrees; });
    addTapGesture(screen, [&] { events << "tap"; });
    addChild(new View(screen));

    phone.wheel(onChild, 2);
    phone.wheel(onChild, -3, Qt::ShiftModifier);
    advance(1s);
    EXPECT_NEAR(scale, 1.21, 1e-9);
    EXPECT_EQ(degrees, -15);
    EXPECT_EQ(ends, 1);

    scale = 1, degrees = 0;
    QWindow* window = phone.window().windowHandle();
    const std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
    QTest::touchEvent(window, device.get()).press(0, {130, 250});
    QTest::touchEvent(window, device.get()).move(0, {130, 250}).press(1, {170, 250});
    // The fingers go from 40 apart on a level line to 80 apart on an upright one: twice the scale
    // and a quarter turn.
    QTest::touchEvent(window, device.get()).move(0, {130, 250}).move(1, {130, 330});
    QTest::touchEvent(window, device.get()).release(0, {130, 250}).release(1, {130, 330});
    EXPECT_NEAR(scale, 2, 1e-6);
    EXPECT_NEAR(degrees, 90, 1e-6);
    EXPECT_EQ(ends, 2);
    EXPECT_THAT(events, IsEmpty());
}

} // namespace
