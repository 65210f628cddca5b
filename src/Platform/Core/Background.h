#pragma once

#include "Platform/Core/MainQueue.h"

#include <memory>
#include <optional>
#include <type_traits>

namespace detail {

void startBackgroundJob(Action work, Action done);

/// Splits `done(work())` into its two halves, with the value kept between them.
template <typename Work, typename Completion>
std::pair<Action, Action> splitJob(Work work, Completion done)
{
    using Value = std::invoke_result_t<Work>;
    if constexpr (std::is_void_v<Value>) {
        return {std::move(work), std::move(done)};
    } else {
        auto value = std::make_shared<std::optional<Value>>();
        return {[value, work = std::move(work)]() mutable { value->emplace(work()); },
                [value, done = std::move(done)]() mutable { done(std::move(**value)); }};
    }
}

} // namespace detail

/// Runs `work` on a pool thread, then hands its result to `done` on the main thread, unless `context` is gone by then.
/// `work` must capture values, never the context. Something that lives as long as the process passes `qApp`.
template <typename Work, typename Completion>
void runInBackground(const QObject* context, Work work, Completion done)
{
    auto [first, second] = detail::splitJob(std::move(work), guarded(context, std::move(done)));
    detail::startBackgroundJob(std::move(first), std::move(second));
}

/// Background work of which only the newest request matters, such as the preview behind a slider.
/// One job runs at a time; a request made meanwhile replaces the one that was waiting.
class LatestJob : public QObject {
public:
    template <typename Work, typename Completion>
    void run(Work work, Completion done)
    {
        m_waiting = detail::splitJob(std::move(work), std::move(done));
        startNext();
    }

    /// Drops the waiting request and the running one's result.
    void cancel();
    bool isBusy() const { return m_isRunning; }

private:
    void startNext();

    std::optional<std::pair<Action, Action>> m_waiting;
    Action m_done;
    bool m_isRunning = false;
};
