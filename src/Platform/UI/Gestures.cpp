/*
 * Turns the application's mouse, wheel and touch events into gesture reports. One Router,
 * installed along with the first gesture, filters the events before the widgets get them. It gives
 * a mouse press to a Press, which collects the gestures around the pressed widget and settles
 * between tap, long press and pan. Two fingers on a touch screen go to TwoFingers, which displaces
 * a running press, while wheel turns go straight to a pinch or rotation. Gestures are child
 * objects of their widgets and are found by walking outward. Handlers may delete widgets and
 * gestures, so both are held through QPointer.
 */
#include "Platform/UI/Gestures.h"

#include "Platform/Core/Clock.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWindow>

#include <cmath>
#include <deque>

namespace {

/// How far a press may wander and still be a tap.
constexpr double kSlop = 8;
constexpr double kDoubleTapSlop = 30;
constexpr Duration kDoubleTapInterval = 300ms;
constexpr Duration kLongPressDelay = 500ms;
// Velocity is averaged over this last stretch, not over the whole drag.
constexpr Duration kVelocityWindow = 100ms;
/// A wheel has no release, so its gesture ends with a pause.
constexpr Duration kWheelPause = 200ms;
constexpr double kScalePerNotch = 1.1;
constexpr double kDegreesPerNotch = 5;
constexpr char kKeepsDrags[] = "keepsDrags";

double length(QPointF vector)
{
    return std::hypot(vector.x(), vector.y());
}

template <typename Report>
struct Handled : Gesture {
    // The widget becomes the QObject parent, and widget() casts that parent back, so a gesture
    // must not be given another parent.
    Handled(QWidget* widget, std::function<void(Report)> handler) : Gesture(widget), handler(std::move(handler)) {}

    QWidget* widget() const { return static_cast<QWidget*>(parent()); }
    QPointF local(QPointF global) const { return widget()->mapFromGlobal(global); }

    std::function<void(Report)> handler;
};

struct TapGesture : Handled<QPointF> {
    using Handled::Handled;
    // Holds back a single tap while a double tap on the same widget is still possible.
    Timer delay;
};

struct DoubleTapGesture : Handled<QPointF> {
    using Handled::Handled;
    Timer secondTapWindow;
    QPointF firstTap;
};

using LongPressGesture = Handled<const LongPress&>;

class PanGesture : public Handled<const Pan&> {
public:
    using Handled::Handled;

    // The longer axis decides the direction, and a tie counts as vertical: a way of (6, 6) is
    // refused by a pan that allows the horizontal alone. shouldBegin gets the start in the
    // widget's coordinates.
    bool accepts(QPointF start, QPointF translation) const
    {
        const auto direction = std::abs(translation.x()) > std::abs(translation.y()) ? Qt::Horizontal : Qt::Vertical;
        return options.directions.testFlag(direction) &&
               (!options.shouldBegin || options.shouldBegin(local(start), translation));
    }

    // Has to come before report(), which reads the last sample. The press itself is the first
    // sample, so the opening report covers the way already gone: pressed at x = 100 and begun at
    // 110, it has a translation and a delta of 10.
    void begin(QPointF start, Duration startTime, QPointF position)
    {
        m_start = start;
        m_samples = {{startTime, start}};
        report(GesturePhase::began, position);
    }

    void report(GesturePhase phase, QPointF position)
    {
        const QPointF delta = position - m_samples.back().second;
        const Duration now = Clock::uptime();
        m_samples.emplace_back(now, position);
        // The sample just added has age zero, so this loop cannot empty the queue.
        while (now - m_samples.front().first > kVelocityWindow)
            m_samples.pop_front();
        const auto [then, from] = m_samples.front();
        // Moving 20 points in 50 ms gives 400 points per second. If the pointer rested longer than
        // the window before the release, the new sample alone is left, no time lies between, and
        // the velocity is zero instead of a division by zero.
        const QPointF velocity =
            now > then ? (position - from) / std::chrono::duration<double>(now - then).count() : QPointF();
        notify(handler, Pan{phase, local(position), position - m_start, delta, velocity});
    }

    PanOptions options;

private:
    QPointF m_start;
    std::deque<std::pair<Duration, QPointF>> m_samples;
};

/// A pinch or a rotation: it begins with its first step, whether fingers or the wheel make it.
template <typename Report, int neutralStep>
class StepGesture : public Handled<const Report&> {
public:
    using Handled<const Report&>::Handled;

    void step(QPointF center, double amount)
    {
        // An empty m_center means that no gesture is under way. The report that begins one already
        // carries its first amount.
        const auto phase = m_center ? GesturePhase::changed : GesturePhase::began;
        m_center = this->local(center);
        notify(this->handler, Report{phase, *m_center, amount});
    }

    void wheelStep(QPointF center, double amount)
    {
        // Set with each turn of the wheel, before the handler is called, because the handler may
        // delete the gesture.
        m_pause.start(kWheelPause, [this] { finish(GesturePhase::ended); });
        step(center, amount);
    }

    // Emptying m_center first makes a second call, or one without a step before it, report
    // nothing. The final report carries the neutral amount, 1 for a scale and 0 for an angle, so a
    // handler that applies it changes nothing.
    void finish(GesturePhase phase)
    {
        if (const auto center = std::exchange(m_center, std::nullopt))
            notify(this->handler, Report{phase, *center, neutralStep});
    }

private:
    std::optional<QPointF> m_center;
    Timer m_pause;
};

using PinchGesture = StepGesture<Pinch, 1>;
using RotationGesture = StepGesture<Rotation, 0>;

// A disabled widget yields none, but a walk outward still goes on to its parents. Gestures come in
// the order in which they were added, so gestureOf() returns the earliest enabled one.
template <typename T>
std::vector<T*> gesturesOf(const QWidget* widget)
{
    std::vector<T*> found;
    if (!widget->isEnabled())
        return found;
    for (QObject* child : widget->children()) {
        // The web engine's objects have no type information for a plain `dynamic_cast`.
        if (auto* gesture = dynamic_cast<T*>(qobject_cast<Gesture*>(child)); gesture && gesture->isEnabled())
            found.push_back(gesture);
    }
    return found;
}

template <typename T>
T* gestureOf(const QWidget* widget)
{
    const std::vector<T*> found = gesturesOf<T>(widget);
    return found.empty() ? nullptr : found.front();
}

const QWidget* nextOut(const QWidget* widget)
{
    return widget->testAttribute(Qt::WA_NoMousePropagation) ? nullptr : widget->parentWidget();
}

bool isControl(const QWidget* widget)
{
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QAbstractSlider*>(widget);
}

/// The innermost such gesture around `widget`, unless a control lies in between.
template <typename T>
T* pressGestureAround(const QWidget* widget)
{
    for (; widget; widget = nextOut(widget)) {
        // The widget's gesture is looked up before the check for a control, so a gesture added to
        // a button itself is found, while a press on a plain button does not reach the gesture of
        // the card around it.
        if (T* gesture = gestureOf<T>(widget))
            return gesture;
        if (isControl(widget))
            break;
    }
    return nullptr;
}

/// The pans that may take a drag from `widget`, in the order in which they are asked.
QList<QPointer<PanGesture>> pansAround(const QWidget* widget, int fingers)
{
    QList<QPointer<PanGesture>> pans;
    for (; widget; widget = nextOut(widget)) {
        for (PanGesture* pan : gesturesOf<PanGesture>(widget)) {
            if (pan->options.fingers == fingers)
                pans << pan;
        }
        // Stops after this widget's own pans have been added, so a slider can still have one.
        // Two-finger pans are collected beyond it, and buttons do not stop the walk at all.
        if (fingers == 1 && (qobject_cast<const QAbstractSlider*>(widget) || widget->property(kKeepsDrags).toBool()))
            break;
    }
    return pans;
}

/// One press, from the button going down to its coming up. All points are global.
class Press {
public:
    Press(QWidget* target, Qt::MouseButton button, QPointF position)
        : m_target(target), m_button(button), m_start(position), m_position(position),
          m_candidates(pansAround(target, button == Qt::LeftButton ? 1 : 2))
    {
        // The other buttons stand for two fingers, and those can only pan.
        if (button != Qt::LeftButton)
            return;
        m_tap = pressGestureAround<TapGesture>(target);
        m_doubleTap = pressGestureAround<DoubleTapGesture>(target);
        m_longPress = pressGestureAround<LongPressGesture>(target);
    }

    Qt::MouseButton button() const { return m_button; }
    /// Whether a gesture has taken the press from the widget under it.
    bool isTaken() const { return m_isTaken; }

    void begin()
    {
        // The innermost pan that wants to start at once takes the press, and then the long press
        // is never timed.
        for (const auto& pan : std::as_const(m_candidates)) {
            if (pan->options.beginsOnPress && pan->options.beginsOnPress())
                return beginPan(pan);
        }
        if (m_longPress)
            m_longPressDelay.start(kLongPressDelay, [this] { beginLongPress(); });
    }

    void move(QPointF position)
    {
        // An unchanged position is no movement, so a release where the pointer already is adds no
        // extra report.
        if (std::exchange(m_position, position) == position)
            return;
        if (m_isTaken)
            return report(GesturePhase::changed);
        // The pans are asked once, when the press first gets 8 points away. A way of (5, 5) is
        // about 7.1 long and still a tap; (6, 6) is about 8.5 and wanders. If no pan accepts then,
        // the drag stays with the widget until the release.
        if (m_hasWandered || length(position - m_start) < kSlop)
            return;
        m_hasWandered = true;
        m_longPressDelay.stop();
        for (const auto& pan : std::as_const(m_candidates)) {
            // The null check matters because an earlier pan's shouldBegin may have deleted this
            // one.
            if (pan && pan->accepts(m_start, position - m_start))
                return beginPan(pan);
        }
    }

    void release(QPointF position)
    {
        // The release may be the first event at a new place. Moving there first lets a quick drag
        // still begin its pan, and keeps it from passing as a tap.
        move(position);
        m_longPressDelay.stop();
        if (m_isTaken)
            report(GesturePhase::ended);
        else if (!m_hasWandered && m_target)
            tap();
    }

    // Leaves the press marked as taken but without a gesture: its later events are still kept from
    // the widget, report to nobody and end in no tap. Calling it again does nothing more.
    void cancel()
    {
        if (m_isTaken)
            report(GesturePhase::cancelled);
        else
            take();
        m_pan = nullptr;
        m_longPress = nullptr;
    }

private:
    void take()
    {
        // From here on the Router withholds the mouse events of this press, so the widget must be
        // told now that its press is over; it will not see the release.
        m_isTaken = true;
        m_longPressDelay.stop();
        if (auto* button = qobject_cast<QAbstractButton*>(m_target)) {
            button->setDown(false);
        } else if (m_target) {
            QEvent ungrab(QEvent::UngrabMouse);
            QCoreApplication::sendEvent(m_target, &ungrab);
        }
    }

    void beginPan(PanGesture* pan)
    {
        m_pan = pan;
        // report() falls back to the long press when the pan is gone. Were this kept, deleting the
        // pan in mid-drag would send reports to a long press that never began.
        m_longPress = nullptr;
        take();
        // The widget may react to losing the press by deleting the pan, hence the second look.
        if (m_pan)
            m_pan->begin(m_start, m_startTime, m_position);
    }

    // Runs when the delay passes without wandering or release. As the press is then taken, later
    // movement is reported to the long press and no pan is asked any more.
    void beginLongPress()
    {
        take();
        report(GesturePhase::began);
    }

    void report(GesturePhase phase)
    {
        if (m_pan)
            m_pan->report(phase, m_position);
        else if (m_longPress)
            notify(m_longPress->handler, LongPress{phase, m_longPress->local(m_position)});
    }

    void tap()
    {
        // Both limits compare releases: the second must come within 300 ms of the first and less
        // than 30 points from it. A tap that misses either one counts as a new first tap.
        if (m_doubleTap && m_doubleTap->secondTapWindow.isActive() &&
            length(m_position - m_doubleTap->firstTap) < kDoubleTapSlop) {
            // Closing the window makes a quick third tap a first one again.
            m_doubleTap->secondTapWindow.stop();
            if (m_tap)
                m_tap->delay.stop();
            return notify(m_doubleTap->handler, m_doubleTap->local(m_position));
        }
        if (m_doubleTap) {
            m_doubleTap->firstTap = m_position;
            m_doubleTap->secondTapWindow.start(kDoubleTapInterval, {});
        }
        if (!m_tap)
            return;
        // The point is converted now, so a widget that moves during the delay does not shift it.
        const auto fire = [tap = m_tap.data(), point = m_tap->local(m_position)] { notify(tap->handler, point); };
        // A double tap on another widget does not delay this tap. With a tap on an inner widget
        // and a double tap on an outer one, the first tap fires at once and the second goes to the
        // double tap alone.
        if (m_doubleTap && m_doubleTap->widget() == m_tap->widget())
            m_tap->delay.start(kDoubleTapInterval, fire);
        else
            fire();
    }

    QPointer<QWidget> m_target;
    Qt::MouseButton m_button;
    QPointF m_start;
    QPointF m_position;
    Duration m_startTime = Clock::uptime();
    QList<QPointer<PanGesture>> m_candidates;
    QPointer<PanGesture> m_pan;
    QPointer<TapGesture> m_tap;
    QPointer<DoubleTapGesture> m_doubleTap;
    QPointer<LongPressGesture> m_longPress;
    Timer m_longPressDelay;
    // Stays set once the slop is passed; it rules out a tap even when the pointer returns to its
    // start.
    bool m_hasWandered = false;
    bool m_isTaken = false;
};

/// Two fingers on a touch screen, as the line between them.
class TwoFingers {
public:
    // The walk ends at the first widget with a fitting gesture, so pinch, rotation and pan come
    // from the same widget. Of several two-finger pans there, the last one added is used.
    TwoFingers(const QWidget* widget, const QLineF& line) : m_line(line)
    {
        for (; widget && isEmpty(); widget = nextOut(widget)) {
            m_pinch = gestureOf<PinchGesture>(widget);
            m_rotation = gestureOf<RotationGesture>(widget);
            for (PanGesture* pan : gesturesOf<PanGesture>(widget)) {
                if (pan->options.fingers == 2)
                    m_pan = pan;
            }
        }
    }

    bool isEmpty() const { return !m_pinch && !m_rotation && !m_pan; }

    // The pan begins as soon as two fingers are down, without slop and without asking for
    // directions or shouldBegin. Pinch and rotation wait for their first step.
    void begin()
    {
        if (m_pan)
            m_pan->begin(m_line.center(), Clock::uptime(), m_line.center());
    }

    void move(const QLineF& line)
    {
        if (line.isNull() || line == m_line)
            return;
        const QLineF previous = std::exchange(m_line, line);
        if (m_pan)
            m_pan->report(GesturePhase::changed, line.center());
        // Fingers that move from 100 to 150 points apart give a scale of 1.5. The first line may
        // have had no length, which would mean dividing by zero.
        if (m_pinch && !previous.isNull())
            m_pinch->step(line.center(), line.length() / previous.length());
        // angleTo() counts counterclockwise from 0 to 360, so asking from the new line back to the
        // old gives the clockwise turn. The remainder takes the short way round: 350 becomes -10.
        if (m_rotation)
            m_rotation->step(line.center(), std::remainder(line.angleTo(previous), 360));
    }

    void finish(GesturePhase phase)
    {
        if (m_pan)
            m_pan->report(phase, m_line.center());
        if (m_pinch)
            m_pinch->finish(phase);
        if (m_rotation)
            m_rotation->finish(phase);
    }

private:
    QLineF m_line;
    QPointer<PinchGesture> m_pinch;
    QPointer<RotationGesture> m_rotation;
    QPointer<PanGesture> m_pan;
};

/// Watches the whole application's input, since a gesture must also see what its widget's children would swallow.
class Router : public QObject {
public:
    static void install()
    {
        // The application owns the router, and the pointer clears itself when that goes, so a
        // later application would get a new one.
        static QPointer<Router> router;
        if (!router) {
            router = new Router(qApp);
            qApp->installEventFilter(router);
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!event->isPointerEvent())
            return false;
        // A handler may delete the watched object. Returning true in that case stops Qt from
        // delivering the event to it.
        const QPointer<QObject> alive = watched;
        const bool isUsed = watched->isWidgetType() ? widgetEvent(static_cast<QWidget*>(watched), event)
                                                    : windowEvent(qobject_cast<QWindow*>(watched), event);
        return isUsed || !alive;
    }

private:
    using QObject::QObject;

    bool widgetEvent(QWidget* widget, QEvent* event)
    {
        if (event->type() == QEvent::Wheel)
            return wheel(widget, *static_cast<QWheelEvent*>(event));
        // The copies that travel up to the parents are not spontaneous.
        if (!event->spontaneous())
            return false;
        const auto* mouse = dynamic_cast<QMouseEvent*>(event);
        if (!mouse)
            return false;
        // Qt sends a double click in place of the second press, so it has to start a press as
        // well.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            press(widget, *mouse);
        else
            follow(*mouse);
        // The release has already removed m_press, so its answer is kept in the flag and read
        // once. While two fingers are at work, mouse events are withheld altogether.
        const bool isTaken = m_press ? m_press->isTaken() : std::exchange(m_isReleaseTaken, false);
        return isTaken || m_twoFingers;
    }

    bool windowEvent(QWindow* window, QEvent* event)
    {
        if (const auto* touch = dynamic_cast<QTouchEvent*>(event); touch && window)
            touches(window, *touch);
        // The window goes on hearing of a drag whose widget has been deleted under it.
        if (const auto* mouse = dynamic_cast<QMouseEvent*>(event); mouse && !m_pressed)
            follow(*mouse);
        // The window passes its mouse events on to the widgets, so holding one back here would
        // also keep it from widgetEvent().
        return false;
    }

    void press(QWidget* widget, const QMouseEvent& event)
    {
        // A second button is ignored while the first is held. If the first is no longer down, its
        // release was missed and the new press replaces it.
        if (m_twoFingers || (m_press && m_press->button() != event.button() && event.buttons() & m_press->button()))
            return;
        cancelPress();
        // A release that was heard through the window alone can leave this set, and it must not
        // count for the new press.
        m_isReleaseTaken = false;
        m_pressed = widget;
        m_press = std::make_unique<Press>(widget, event.button(), event.globalPosition());
        m_press->begin();
    }

    void follow(const QMouseEvent& event)
    {
        if (!m_press)
            return;
        if (event.type() == QEvent::MouseMove) {
            m_press->move(event.globalPosition());
        } else if (event.type() == QEvent::MouseButtonRelease && event.button() == m_press->button()) {
            // Taken out of m_press first, so a handler that starts a new press cannot destroy the
            // one still running.
            const std::unique_ptr<Press> press = std::move(m_press);
            press->release(event.globalPosition());
            // Read after release(), which can itself still begin a pan.
            m_isReleaseTaken = press->isTaken();
        }
    }

    void cancelPress()
    {
        if (m_press)
            m_press->cancel();
    }

    // Looks at this one widget and does not walk outward: Qt offers an unused wheel event to the
    // parents in turn, and each offer comes through here.
    static bool wheel(const QWidget* widget, QWheelEvent& event)
    {
        // Some systems report Shift with the wheel as a sideways turn.
        const bool isShifted = event.modifiers().testFlag(Qt::ShiftModifier);
        const int turn = event.angleDelta().y() + (isShifted ? event.angleDelta().x() : 0);
        // Half a notch, 60 units, turns by 2.5 degrees. Scales multiply, so two notches zoom by
        // 1.1 × 1.1 = 1.21, whether they come in one event or two.
        const double notches = turn / double(QWheelEvent::DefaultDeltasPerStep);
        if (turn == 0)
            return false;
        if (auto* rotation = isShifted ? gestureOf<RotationGesture>(widget) : nullptr)
            rotation->wheelStep(event.globalPosition(), notches * kDegreesPerNotch);
        else if (auto* pinch = isShifted ? nullptr : gestureOf<PinchGesture>(widget))
            pinch->wheelStep(event.globalPosition(), std::pow(kScalePerNotch, notches));
        else
            return false;
        // Qt stops offering a wheel event to the parents when it is both filtered and accepted.
        event.accept();
        return true;
    }

    /// One finger needs nothing here: Qt turns it into the mouse.
    void touches(QWindow* window, const QTouchEvent& event)
    {
        QList<QPointF> fingers;
        for (const QEventPoint& point : event.points()) {
            if (point.state() != QEventPoint::Released)
                fingers << point.globalPosition();
        }
        const bool isCancelled = event.type() == QEvent::TouchCancel;
        // The gesture ends as soon as fewer than two fingers are left. A third finger is ignored,
        // since the line joins the first two.
        if (fingers.size() < 2 || isCancelled) {
            if (auto gesture = std::exchange(m_twoFingers, std::nullopt))
                gesture->finish(isCancelled ? GesturePhase::cancelled : GesturePhase::ended);
            return;
        }
        const QLineF line(fingers[0], fingers[1]);
        if (m_twoFingers)
            return m_twoFingers->move(line);
        const QWidget* top = QWidget::find(window->winId());
        const QWidget* child = top ? top->childAt(top->mapFromGlobal(line.center()).toPoint()) : nullptr;
        // The widget under the midpoint decides. If nothing around it wants two fingers, the mouse
        // press goes on undisturbed, and the next touch event tries again.
        if (const TwoFingers gesture(child ? child : top, line); !gesture.isEmpty()) {
            m_twoFingers = gesture;
            // A one-finger gesture hears of its cancellation before the two-finger one begins.
            cancelPress();
            m_twoFingers->begin();
        }
    }

    std::unique_ptr<Press> m_press;
    QPointer<QWidget> m_pressed;
    std::optional<TwoFingers> m_twoFingers;
    bool m_isReleaseTaken = false;
};

template <typename T, typename Handler>
T* add(QWidget* widget, Handler handler)
{
    // Without the router no gesture would see any input; repeated calls are harmless.
    Router::install();
    return new T(widget, std::move(handler));
}

} // namespace

Gesture* addTapGesture(QWidget* widget, std::function<void(QPointF)> handler)
{
    return add<TapGesture>(widget, std::move(handler));
}

Gesture* addTapGesture(QWidget* widget, Action handler)
{
    return add<TapGesture>(widget, [handler = std::move(handler)](QPointF) { notify(handler); });
}

Gesture* addDoubleTapGesture(QWidget* widget, std::function<void(QPointF)> handler)
{
    return add<DoubleTapGesture>(widget, std::move(handler));
}

Gesture* addLongPressGesture(QWidget* widget, std::function<void(const LongPress&)> handler)
{
    return add<LongPressGesture>(widget, std::move(handler));
}

Gesture* addPanGesture(QWidget* widget, std::function<void(const Pan&)> handler, PanOptions options)
{
    auto* pan = add<PanGesture>(widget, std::move(handler));
    pan->options = std::move(options);
    return pan;
}

Gesture* addPinchGesture(QWidget* widget, std::function<void(const Pinch&)> handler)
{
    return add<PinchGesture>(widget, std::move(handler));
}

Gesture* addRotationGesture(QWidget* widget, std::function<void(const Rotation&)> handler)
{
    return add<RotationGesture>(widget, std::move(handler));
}

void keepDrags(QWidget* widget)
{
    // pansAround() reads this on its way outward. Pans added to the widget itself are still asked.
    widget->setProperty(kKeepsDrags, true);
}
