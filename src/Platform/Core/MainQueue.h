#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>

using Action = std::function<void()>;

/// Calls a callback that may be empty. It runs on a copy, so it may destroy whatever stores it.
template <typename Signature, typename... Arguments>
void notify(std::function<Signature> callback, Arguments&&... arguments)
{
    if (callback)
        callback(std::forward<Arguments>(arguments)...);
}

/// Wraps a main-thread callback so that it does nothing once `context` is gone.
template <typename Callback>
auto guarded(const QObject* context, Callback callback)
{
    return [alive = QPointer<const QObject>(context), callback = std::move(callback)](auto&&... arguments) mutable {
        if (alive)
            callback(std::forward<decltype(arguments)>(arguments)...);
    };
}

bool isMainThread();

/// Runs `action` on a later turn of the main loop. Any thread may call it.
void postToMain(Action action);

/// The same, unless `context` is gone by then.
void postToMain(const QObject* context, Action action);

/// Marks work under way that will report to the main thread, so that tests can tell when the program is idle.
class PendingWork {
public:
    PendingWork();
    PendingWork(const PendingWork&);
    PendingWork& operator=(const PendingWork&) = default;
    ~PendingWork();

    static int count();
    static bool exists() { return count() > 0; }
};
