/*
 * Keeps the scripts that change how requests are treated, and a record of the requests. Each
 * request passes through `admit`, which records it, picks its script and blocks the calling thread
 * until the request is due, released or dropped. One mutex guards the rules, the record and the
 * held requests, while a condition variable wakes the waiting threads. Task and step scripts take
 * a separate path through `call`, which runs them outside that mutex.
 */
#include "LocalService/Scripting.h"

namespace LocalService {

namespace {

constexpr Duration kForever = std::chrono::years(100);
/// The clock may be moved by hand, which wakes nobody.
constexpr Duration kClockCheckInterval = 2ms;

bool matches(const QRegularExpression& pattern, const Request& request)
{
    return pattern.match(request.method + ' ' + request.path).hasMatch();
}

} // namespace

Script Script::stall()
{
    return slow(kForever);
}

Script Script::fail(int httpStatus)
{
    return reply(Reply::failure(httpStatus, "Scripted failure", httpStatus));
}

Script Script::drop()
{
    return {.dropsConnection = true};
}

Script Script::nonsense()
{
    return reply(Reply::content("<html>Down for maintenance", "text/html"));
}

Script Script::reply(const Reply& reply)
{
    return {.handler = [reply](const Request&) { return reply; }};
}

void Scripting::add(const QString& pattern, Script script, int times)
{
    const std::lock_guard lock(m_mutex);
    // Keeps counted rules ahead of lasting ones. With A once and B always in the list, adding C
    // twice gives A, C, B; adding D always then gives A, C, D, B, so D hides B where both match.
    const auto firstForAlways = std::ranges::find(m_rules, kAlways, &Rule::times);
    m_rules.insert(firstForAlways, {QRegularExpression(pattern), std::move(script), times});
}

void Scripting::clear()
{
    const std::lock_guard lock(m_mutex);
    m_rules.clear();
}

void Scripting::release()
{
    const std::lock_guard lock(m_mutex);
    // A due time of zero has passed already, so the loop in `admit` ends at its next check.
    // Requests that arrive later are held as their scripts say.
    for (HeldRequest& request : m_held)
        request.due = 0ms;
    m_changed.notify_all();
}

std::vector<Scripting::HeldRequest> Scripting::held() const
{
    const std::lock_guard lock(m_mutex);
    std::vector<HeldRequest> held;
    // The list also has requests with no delay, and released ones whose threads have yet to wake;
    // neither counts as held.
    std::ranges::copy_if(m_held, std::back_inserter(held),
                         [now = Clock::uptime()](const HeldRequest& request) { return request.due > now; });
    return held;
}

QList<Request> Scripting::requests(const QString& pattern) const
{
    const std::lock_guard lock(m_mutex);
    QList<Request> found = m_requests;
    found.removeIf(
        [wanted = QRegularExpression(pattern)](const Request& request) { return !matches(wanted, request); });
    return found;
}

void Scripting::forgetRequests()
{
    const std::lock_guard lock(m_mutex);
    m_requests.clear();
}

Script Scripting::admit(const Request& request)
{
    std::unique_lock lock(m_mutex);
    m_requests << request;
    // A copy, taken once: clearing the rules while the request waits does not change what it gets.
    const Script script = takeScript(request);
    // A list keeps this iterator valid while other requests come and go during the wait, which
    // lets go of the mutex.
    const auto held =
        m_held.insert(m_held.end(), {request.path, std::chrono::steady_clock::now(), Clock::uptime() + script.delay});
    // Reads the due time afresh on each turn, as `release` may have changed it.
    while (!m_isClosed && Clock::uptime() < held->due)
        m_changed.wait_for(lock, kClockCheckInterval);
    m_held.erase(held);
    return m_isClosed ? Script::drop() : script;
}

void Scripting::close()
{
    const std::lock_guard lock(m_mutex);
    m_isClosed = true;
    m_changed.notify_all();
}

void Scripting::open()
{
    const std::lock_guard lock(m_mutex);
    m_isClosed = false;
}

Script Scripting::takeScript(const Request& request)
{
    for (Rule& rule : m_rules) {
        // A counted rule stays in the list at zero once used up, and is passed over so that the
        // next match applies.
        if (rule.times == 0 || !matches(rule.pattern, request))
            continue;
        if (rule.times != kAlways)
            --rule.times;
        return rule.script;
    }
    return {};
}

void Scripting::scriptTasks(TaskScript script)
{
    const std::lock_guard lock(m_mutex);
    m_taskScript = std::move(script);
}

void Scripting::beginTask(const QString& path) const
{
    // Handed on by reference without the lock; `call` reads it only once it holds the mutex.
    call(m_taskScript, path);
}

void Scripting::scriptSteps(StepScript script)
{
    const std::lock_guard lock(m_mutex);
    m_stepScript = std::move(script);
}

void Scripting::reach(const QString& step) const
{
    call(m_stepScript, step);
}

void Scripting::call(const std::function<void(const QString&)>& script, const QString& argument) const
{
    // The copy lets the script use this object without a deadlock, and lets another thread replace
    // the script while it runs.
    std::function<void(const QString&)> current;
    {
        const std::lock_guard lock(m_mutex);
        current = script;
    }
    if (current)
        current(argument);
}

void Scripting::denyMemoryTo(const QString& library, bool isDenied)
{
    const std::lock_guard lock(m_mutex);
    // A set, not a count: denying a library twice is undone by allowing it once.
    if (isDenied)
        m_deniedMemory.insert(library);
    else
        m_deniedMemory.remove(library);
}

bool Scripting::isMemoryDeniedTo(const QString& library) const
{
    const std::lock_guard lock(m_mutex);
    return m_deniedMemory.contains(library);
}

} // namespace LocalService
