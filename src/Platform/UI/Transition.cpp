/*
 * Keeps one animation and one queue of changes for the whole program. `perform` queues a change
 * and then runs an empty one, whose loop drains the queue. A finished animation reports back
 * through `runChange` as well, so changes asked for by its completion wait until that has
 * returned.
 */
#include "Platform/UI/Transition.h"

#include <deque>

namespace {

struct State {
    Animation animation;
    std::deque<Action> waitingChanges;
    bool isChanging = false;
};

State& state()
{
    static State state;
    return state;
}

/// Runs `action` as one change, and then those that it asked for.
void runChange(const Action& action)
{
    State& current = state();
    // A nested call runs its action at once and leaves the queue and the flag to the outermost
    // call.
    if (std::exchange(current.isChanging, true))
        return action();
    action();
    while (!current.waitingChanges.empty()) {
        current.animation.finish();
        // Taken out before it runs, since it may itself append to the queue.
        const Action next = std::move(current.waitingChanges.front());
        current.waitingChanges.pop_front();
        next();
    }
    current.isChanging = false;
}

} // namespace

void Transition::perform(QObject* context, Action change)
{
    state().waitingChanges.emplace_back(guarded(context, std::move(change)));
    runChange([] {});
}

void Transition::run(QObject* context, Animated animated, Animation::Step step, Action completion,
                     const TransitionTiming& timing)
{
    state().animation.start(
        timing.duration, guarded(context, std::move(step)),
        [completion = Action(guarded(context, std::move(completion)))] { runChange(completion); }, timing.curve);
    if (animated == Animated::no)
        state().animation.finish();
}

bool Transition::isRunning()
{
    return state().animation.isRunning();
}

void Transition::finish()
{
    while (isRunning())
        state().animation.finish();
}
