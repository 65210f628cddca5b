#pragma once

#include "Platform/UI/Screen.h"

/// The movement from one screen to another. There is one at a time, and the window takes no input while it runs.
namespace Transition {

/// Runs a change to the screens once the running transition is over, which is cut short for it. A change asked for
/// from inside another, such as a pop in `viewDidLoad`, follows as soon as that one has been made.
void perform(QObject* context, Action change);

/// For use inside a change: moves from 0 to 1, at once when not animated, and then completes.
void run(QObject* context, Animated animated, Animation::Step step, Action completion,
         const TransitionTiming& timing = {});

bool isRunning();
/// Jumps to the end of the running transition and of all that it leads to.
void finish();

} // namespace Transition
