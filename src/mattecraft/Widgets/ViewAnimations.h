#pragma once

#include "Platform/Core/Clock.h"

#include <QPointF>

class QWidget;

/// How a view is drawn apart from its frame. Input still goes by the frame.
struct ViewPose {
    QPointF offset;
    /// The scale and the turn are about the view's centre.
    double scale = 1;
    double degrees = 0;
    double opacity = 1;

    bool operator==(const ViewPose&) const = default;
};

ViewPose poseOf(const QWidget& view);
void setPose(QWidget& view, const ViewPose& pose);

/// Shakes the view sideways with a slight wobble; one that still shakes starts again.
void shakeView(QWidget& view);

/// Fades from the opacity that shows, also in the middle of another fade, which then never completes.
void fadeView(QWidget& view, double opacity, Duration duration, Action completion = {});
