/*
 * Works out where a dialog stands at any moment of its way in, its way out or a drag. Everything
 * rests on `away`, a share of the way from rest to gone, which `poseAway` turns into a shift, a
 * scale or an opacity. Animators wrap this in a function of time from 0 to 1. The interactive part
 * turns a finger's path into the same share and hands it to `forDrag` on release.
 */
#include "mattecraft/Widgets/CardDialog/CardDialogTransition.h"

#include <cmath>

namespace {

constexpr Duration kEntranceDuration = 600ms;
constexpr Duration kBackdropInDuration = 220ms;
constexpr Duration kOutDuration = 200ms;
constexpr Duration kDragOutDuration = 320ms;
constexpr double kSmallestScale = 0.1;
constexpr double kFinishThreshold = 0.3;
constexpr double kReleasedSpeed = 0.55;

/// A damped spring let go at 0, which has all but settled at 1 when the time is up.
double spring(double time)
{
    constexpr double kDampingRatio = 0.6;
    constexpr double kDecay = 7;
    // With these numbers the frequency is about 9.33. The curve starts without speed, overshoots
    // to about 1.095 at a third of the time, and swings back.
    const double frequency = kDecay * std::sqrt(1 - kDampingRatio * kDampingRatio) / kDampingRatio;
    const double swing = std::cos(frequency * time) + kDecay / frequency * std::sin(frequency * time);
    // At time 1 less than a thousandth of the way is left, so the jump to exactly 1 cannot be
    // seen.
    return time < 1 ? 1 - std::exp(-kDecay * time) * swing : 1;
}

double eased(QEasingCurve::Type curve, double time)
{
    return QEasingCurve(curve).valueForProgress(time);
}

/// `away` is 0 at rest and 1 at the far end of the style's way.
ViewPose poseAway(CardDialogTransitionStyle style, double away, double height)
{
    switch (style) {
    case CardDialogTransitionStyle::bounceUp:
        // `away` dips below 0 when the spring overshoots, which carries the card a little past its
        // place; that is the bounce.
        return {.offset = {0, away * height}};
    case CardDialogTransitionStyle::bounceDown:
        return {.offset = {0, -away * height}};
    case CardDialogTransitionStyle::zoom:
        return {.scale = std::lerp(1.0, kSmallestScale, away)};
    case CardDialogTransitionStyle::fade:
        break;
    }
    return {.opacity = 1 - away};
}

TransitionFrame leavingFrame(CardDialogTransitionStyle style, double away, double height)
{
    ViewPose pose = poseAway(style, away, height);
    // On the way out every style fades as well as moves, and the backdrop fades in step.
    pose.opacity = 1 - away;
    return {pose, pose.opacity};
}

} // namespace

std::optional<CardDialogTransitionStyle> cardDialogTransitionStyle(int rawValue)
{
    using enum CardDialogTransitionStyle;
    for (const CardDialogTransitionStyle style : {bounceUp, bounceDown, zoom, fade}) {
        if (int(style) == rawValue)
            return style;
    }
    return std::nullopt;
}

TransitionAnimator TransitionAnimator::forStyle(CardDialogTransitionStyle style, AnimationDirection direction,
                                                double height)
{
    if (direction == AnimationDirection::out)
        return {kOutDuration,
                [=](double time) { return leavingFrame(style, eased(QEasingCurve::InQuad, time), height); }};

    const auto frameAt = [=](double time) {
        // A fade takes a plain curve, because the spring's overshoot would push the opacity above
        // 1.
        const double arrived =
            style == CardDialogTransitionStyle::fade ? eased(QEasingCurve::OutQuad, time) : spring(time);
        // The backdrop is fully there after 220 of the 600 ms, at time 0.37, while the card still
        // swings.
        return TransitionFrame{poseAway(style, 1 - arrived, height),
                               std::min(time * kEntranceDuration / kBackdropInDuration, 1.0)};
    };
    return {kEntranceDuration, frameAt};
}

TransitionAnimator TransitionAnimator::forDrag(double from, double to, double height, double speed)
{
    // The time shrinks with the distance left and grows as the speed drops: from 0.4 to 1 at speed
    // 0.55 takes 320 * 0.6 / 0.55, about 349 ms.
    return {std::chrono::round<Duration>(kDragOutDuration * std::abs(to - from) / speed), [=](double time) {
                const double away = std::lerp(from, to, eased(QEasingCurve::InOutQuad, time));
                return leavingFrame(CardDialogTransitionStyle::bounceUp, away, height);
            }};
}

InteractiveTransition::Outcome InteractiveTransition::handlePan(const Pan& pan, double height)
{
    hasStarted = pan.phase == GesturePhase::began || pan.phase == GesturePhase::changed;
    if (hasStarted) {
        // An upward pull counts as 0, so the card never rises above its place.
        progress = std::clamp(float(pan.translation.y() / height), 0.0F, 1.0F);
        // Only a moving finger decides; a drag that has just begun keeps what the last one left.
        if (pan.phase == GesturePhase::changed)
            shouldFinish = progress > kFinishThreshold;
        return Outcome::following;
    }
    // A cancelled drag goes back however far it had come.
    if (pan.phase == GesturePhase::cancelled)
        return Outcome::cancel;
    m_completionSpeed = kReleasedSpeed;
    return shouldFinish ? Outcome::finish : Outcome::cancel;
}

TransitionAnimator InteractiveTransition::finish(double height)
{
    // Progress and speed are handed over and reset together, so the next slide does not inherit
    // them.
    return TransitionAnimator::forDrag(std::exchange(progress, 0), 1, height, std::exchange(m_completionSpeed, 1));
}

TransitionAnimator InteractiveTransition::cancel(double height)
{
    return TransitionAnimator::forDrag(std::exchange(progress, 0), 0, height, std::exchange(m_completionSpeed, 1));
}
