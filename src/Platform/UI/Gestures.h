#pragma once

#include "Platform/Core/MainQueue.h"

#include <QPointF>

class QWidget;

// A gesture belongs to a widget and also sees what happens over that widget's children; the innermost one that fits
// wins. Positions are in the coordinates of the gesture's widget. The mouse stands in for fingers: the left button is
// one finger, the right or middle button two, the wheel pinches, and Shift with the wheel rotates.
//
// When a gesture takes over a press, a pressed button is let go without a click. Any other widget gets
// QEvent::UngrabMouse in place of the rest of the drag. No gesture sees past a widget with `Qt::WA_NoMousePropagation`.

enum class GesturePhase { began, changed, ended, cancelled };

struct Pan {
    GesturePhase phase;
    QPointF position;
    /// The way from the press.
    QPointF translation;
    /// The way from the previous report.
    QPointF delta;
    /// Points per second.
    QPointF velocity;
};

struct LongPress {
    GesturePhase phase;
    QPointF position;
};

struct Pinch {
    GesturePhase phase;
    QPointF center;
    /// The factor since the previous report.
    double scale;
};

struct Rotation {
    GesturePhase phase;
    QPointF center;
    /// Clockwise, since the previous report.
    double degrees;
};

struct PanOptions {
    /// A drag that sets out another way is left to the pans further out.
    Qt::Orientations directions = Qt::Horizontal | Qt::Vertical;
    int fingers = 1;
    /// Asked with the place of the press and the way gone so far.
    std::function<bool(QPointF start, QPointF translation)> shouldBegin;
    /// Whether to begin at the press itself, as a brush does, without waiting for movement.
    std::function<bool()> beginsOnPress;
};

/// Owned by its widget.
class Gesture : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void setEnabled(bool enabled) { m_isEnabled = enabled; }
    bool isEnabled() const { return m_isEnabled; }

private:
    bool m_isEnabled = true;
};

/// Taps on a button, field or slider inside the widget are that control's own.
Gesture* addTapGesture(QWidget* widget, std::function<void(QPointF)> handler);
Gesture* addTapGesture(QWidget* widget, Action handler);
/// A single tap on the same widget then waits until no second one can follow.
Gesture* addDoubleTapGesture(QWidget* widget, std::function<void(QPointF)> handler);
Gesture* addLongPressGesture(QWidget* widget, std::function<void(const LongPress&)> handler);
Gesture* addPanGesture(QWidget* widget, std::function<void(const Pan&)> handler, PanOptions options = {});
/// A widget's pinch, rotation and two-finger pan run together.
Gesture* addPinchGesture(QWidget* widget, std::function<void(const Pinch&)> handler);
Gesture* addRotationGesture(QWidget* widget, std::function<void(const Rotation&)> handler);

/// For a widget that follows the mouse by itself: the pans around it leave its drags alone. Sliders need no call.
void keepDrags(QWidget* widget);
