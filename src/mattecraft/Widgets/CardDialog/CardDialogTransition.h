#pragma once

#include "Platform/UI/Gestures.h"
#include "mattecraft/Widgets/ViewAnimations.h"

enum class CardDialogTransitionStyle { bounceUp, bounceDown, zoom, fade };

/// None for a number that names no style.
std::optional<CardDialogTransitionStyle> cardDialogTransitionStyle(int rawValue);

enum class AnimationDirection { in, out };

/// One moment of a dialog's way in or out.
struct TransitionFrame {
    ViewPose dialog;
    double backdropOpacity = 1;
};

/// A dialog's way in or out, as a function of time.
struct TransitionAnimator {
    /// `height` is the screen's.
    static TransitionAnimator forStyle(CardDialogTransitionStyle style, AnimationDirection direction, double height);
    /// Slides between two places on the way down and out, where 0 is at rest and 1 is gone.
    static TransitionAnimator forDrag(double from, double to, double height, double speed = 1);

    Duration duration;
    /// Takes the share of the duration that has passed.
    std::function<TransitionFrame(double)> frameAt;
};

/// Follows a drag that pulls a dialog down, and decides whether it closes.
class InteractiveTransition {
public:
    enum class Outcome { following, finish, cancel };

    Outcome handlePan(const Pan& pan, double height);
    /// Whether a dismissal now slides out rather than take the style's way.
    bool ownsDismissal() const { return hasStarted || shouldFinish; }
    /// From where the drag let go, on and out.
    TransitionAnimator finish(double height);
    /// From where the drag let go, back to rest.
    TransitionAnimator cancel(double height);

    double progress = 0;
    bool hasStarted = false;
    /// Changes only while the finger moves, so it outlasts a cancelled drag.
    bool shouldFinish = false;

private:
    double m_completionSpeed = 1;
};
