#pragma once

#include "Platform/UI/Gestures.h"

/// A pan that also measures a drawing force. It belongs to the view that it watches.
class ForcePanRecognizer : public QObject {
public:
    ForcePanRecognizer(QWidget* targetView, std::function<void(const Pan&, double force)> handler);

    /// With `forceEnabled` the force comes from the touch's; without, it falls as the speed rises.
    void updateForce(double touchForce, QPointF velocity);

    double force = 1;
    bool forceEnabled = true;
    /// Kept for the caller.
    QPointF actualStartLocation;
};
