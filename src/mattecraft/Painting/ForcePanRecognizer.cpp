/*
 * Watches a view for pans and hands each one to the handler together with a force, which is worked
 * out just before the call.
 */
#include "mattecraft/Painting/ForcePanRecognizer.h"

#include <QWidget>

#include <cmath>

namespace {

constexpr double kMouseForce = 1;
constexpr double kFullTouchForce = 3;

// In points per second.
constexpr double kLeastSpeed = 100;
// The speed at which the force is exactly 1.
constexpr double kNeutralSpeed = 1000;
constexpr double kGreatestSpeed = 5000;

} // namespace

ForcePanRecognizer::ForcePanRecognizer(QWidget* targetView, std::function<void(const Pan&, double)> handler)
    : QObject(targetView)
{
    addPanGesture(targetView, guarded(this, [this, handler = std::move(handler)](const Pan& pan) {
                      updateForce(kMouseForce, pan.velocity);
                      notify(handler, pan, force);
                  }));
}

void ForcePanRecognizer::updateForce(double touchForce, QPointF velocity)
{
    const double speed = std::clamp(std::hypot(velocity.x(), velocity.y()), kLeastSpeed, kGreatestSpeed);
    // Without touch force, 100 points per second or less gives about 3.16 and 5000 or more about
    // 0.45. The lower clamp also keeps a resting pointer from dividing by zero.
    force = forceEnabled ? std::max(touchForce / kFullTouchForce, 0.0) : std::sqrt(kNeutralSpeed / speed);
}
