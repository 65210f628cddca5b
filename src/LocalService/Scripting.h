#pragma once

#include "LocalService/Messages.h"
#include "Platform/Core/Clock.h"

#include <QRegularExpression>
#include <QSet>

#include <condition_variable>
#include <list>
#include <mutex>

namespace LocalService {

/// What the service does with a request in place of answering it promptly and properly.
struct Script {
    /// Time on the `Clock` for which the request is held back.
    Duration delay = 0ms;
    /// Answers in place of the endpoint, on one of the service's threads.
    Handler handler;
    bool dropsConnection = false;
    /// Changes the reply on its way out, on the same thread.
    std::function<void(const Request&, Reply&)> tamper;

    static Script slow(Duration delay) { return {.delay = delay}; }
    /// Holds the request until `Scripting::release`. The client opens six connections, so hold no more at a time.
    static Script stall();
    static Script fail(int httpStatus = 500);
    /// Breaks the connection off in the middle of a reply.
    static Script drop();
    /// HTTP status 200 with a body that is no JSON.
    static Script nonsense();
    static Script reply(const Reply& reply);
    /// HTTP status 200 with exactly this body.
    static Script body(const QByteArray& json) { return reply({.body = json}); }
};

/// Lets tests see what the service was asked, and make it misbehave. Any thread may use it.
/// A `pattern` is a regular expression that is searched for in "METHOD /path", such as "login$" or "^PUT".
class Scripting {
public:
    static constexpr int kAlways = -1;

    struct HeldRequest {
        QString path;
        std::chrono::steady_clock::time_point arrival;
        /// On the `Clock`.
        Duration due;
    };

    /// Counted scripts apply in the order added, and before those for always, of which the latest applies.
    void add(const QString& pattern, Script script, int times = kAlways);
    /// Forgets the scripts. Requests that are being held stay so.
    void clear();
    /// Lets the requests that are being held go on.
    void release();
    std::vector<HeldRequest> held() const;

    /// In the order of arrival.
    QList<Request> requests(const QString& pattern = {}) const;
    void forgetRequests();

    /// Records the request, holds it as long as its script says, and returns that script.
    Script admit(const Request& request);
    /// Calls a script's handler or tamperer. Scripts run one at a time, whatever the service's handlers do, so that a
    /// test's scripts share what they capture freely.
    template <typename Function, typename... Arguments>
    auto run(const Function& function, Arguments&&... arguments)
    {
        const std::lock_guard turn(m_scriptsTurn);
        return function(std::forward<Arguments>(arguments)...);
    }
    /// Drops every request that is being held or still arrives, until `open`.
    void close();
    void open();

    /// Called on a task's worker thread as the task begins, with the task's path, such as "tasks/segmentation".
    /// It can hold the task up, or end it by throwing what a step of the task would.
    using TaskScript = std::function<void(const QString& path)>;
    void scriptTasks(TaskScript script);
    void beginTask(const QString& path) const;

    /// Called where a request or a task has checked what lets it write, and has yet to write it, with the step's
    /// name, such as "signing in", on that request's or task's thread: a test runs another request in between.
    /// Also as a password's hash begins, with "hashing a password", for a test to see hashes under way at once.
    using StepScript = std::function<void(const QString& step)>;
    void scriptSteps(StepScript script);
    void reach(const QString& step) const;

    /// Makes the service's calls of a library, such as "PBKDF2", fail as they do where the system denies it memory.
    void denyMemoryTo(const QString& library, bool isDenied = true);
    bool isMemoryDeniedTo(const QString& library) const;

private:
    struct Rule {
        QRegularExpression pattern;
        Script script;
        int times;
    };

    Script takeScript(const Request& request);
    /// Calls the script as it is set now, which may be none, without holding the lock while it runs.
    void call(const std::function<void(const QString&)>& script, const QString& argument) const;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::list<Rule> m_rules;
    std::list<HeldRequest> m_held;
    QList<Request> m_requests;
    bool m_isClosed = false;
    TaskScript m_taskScript;
    StepScript m_stepScript;
    QSet<QString> m_deniedMemory;
    std::mutex m_scriptsTurn;
};

} // namespace LocalService
