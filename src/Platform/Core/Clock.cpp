#include "Platform/Core/Clock.h"

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <map>

namespace {

constexpr Duration kFrameInterval = 16ms;

const auto programStart = std::chrono::steady_clock::now();
std::atomic<bool> isFrozen = false;
std::atomic<Duration> frozenUptime;
std::atomic<qint64> frozenEpochOffset;

/// Gives a timer or an animation a Qt parent.
template <typename T>
struct Owned : QObject {
    using QObject::QObject;
    T value;
};

} // namespace

/// The running timers in the order in which they are due, behind one real timer.
class Schedule {
public:
    static Schedule& shared()
    {
        // Never destroyed: timers of other statics still unregister while the process ends.
        static auto* const schedule = new Schedule;
        return *schedule;
    }

    void add(Timer& timer, Duration due)
    {
        timer.m_slot = {due, ++m_serial};
        m_timers[*timer.m_slot] = &timer;
        rearm();
    }

    void remove(Timer& timer)
    {
        if (timer.m_slot)
            m_timers.erase(*std::exchange(timer.m_slot, std::nullopt));
    }

    /// Fires the earliest timer if it is due by `limit`.
    bool fireNext(Duration limit)
    {
        if (m_timers.empty() || m_timers.begin()->first.first > limit)
            return false;
        Timer& timer = *m_timers.begin()->second;
        const Duration due = timer.m_slot->first;
        if (isFrozen)
            frozenUptime = std::max(due, frozenUptime.load());
        remove(timer);
        if (const auto interval = timer.m_interval) {
            // Keeps its beat, and skips the ticks that a stall has swallowed.
            add(timer, due + *interval * ((Clock::uptime() - due) / *interval + 1));
            notify(timer.m_action);
        } else {
            notify(std::exchange(timer.m_action, {}));
        }
        return true;
    }

private:
    void rearm()
    {
        if (isFrozen || m_timers.empty() || !qApp)
            return;
        if (!m_alarm) {
            m_alarm = new QTimer(qApp);
            m_alarm->setSingleShot(true);
            m_alarm->setTimerType(Qt::PreciseTimer);
            QObject::connect(m_alarm, &QTimer::timeout, m_alarm, [this] { fireDue(); });
        }
        m_alarm->start(std::max(0ms, m_timers.begin()->first.first - Clock::uptime()));
    }

    void fireDue()
    {
        const Duration now = Clock::uptime();
        while (!isFrozen && fireNext(now)) {
        }
        rearm();
    }

    std::map<Timer::Slot, Timer*> m_timers;
    quint64 m_serial = 0;
    QPointer<QTimer> m_alarm;
};

QDateTime Clock::now()
{
    return isFrozen ? QDateTime::fromMSecsSinceEpoch(frozenEpochOffset + uptime().count())
                    : QDateTime::currentDateTime();
}

Duration Clock::uptime()
{
    return isFrozen ? frozenUptime.load()
                    : std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - programStart);
}

void Clock::freeze(const QDateTime& moment)
{
    frozenUptime = uptime();
    frozenEpochOffset = moment.toMSecsSinceEpoch() - frozenUptime.load().count();
    isFrozen = true;
}

void Clock::advance(Duration duration, const Action& afterEach)
{
    Q_ASSERT(isFrozen);
    const Duration target = uptime() + duration;
    while (Schedule::shared().fireNext(target))
        notify(afterEach);
    frozenUptime = target;
}

void Timer::start(Duration delay, Action action)
{
    stop();
    m_interval.reset();
    m_action = std::move(action);
    Schedule::shared().add(*this, Clock::uptime() + delay);
}

void Timer::startRepeating(Duration interval, Action action)
{
    start(interval, std::move(action));
    m_interval = std::max(interval, 1ms);
}

void Timer::stop()
{
    Schedule::shared().remove(*this);
}

void after(Duration delay, QObject* context, Action action)
{
    auto* timer = new Owned<Timer>(context);
    timer->value.start(delay, [timer, action = std::move(action)] {
        delete timer;
        action();
    });
}

void Animation::start(Duration duration, Step step, Action completion, const QEasingCurve& curve)
{
    m_step = std::move(step);
    m_completion = std::move(completion);
    m_end.start(duration, [this] { complete(); });
    m_frames.startRepeating(kFrameInterval, [this, begin = Clock::uptime(), duration, curve] {
        notify(m_step, curve.valueForProgress(double((Clock::uptime() - begin).count()) / duration.count()));
    });
    notify(m_step, 0.0);
}

void Animation::finish()
{
    if (isRunning())
        complete();
}

void Animation::stop()
{
    m_frames.stop();
    m_end.stop();
}

void Animation::complete()
{
    stop();
    const Action completion = std::exchange(m_completion, {});
    notify(std::exchange(m_step, {}), 1.0);
    notify(completion);
}

void animate(QObject* context, Duration duration, Animation::Step step, Action completion, const QEasingCurve& curve)
{
    auto* animation = new Owned<Animation>(context);
    const auto end = [animation, completion = std::move(completion)] {
        delete animation;
        notify(completion);
    };
    animation->value.start(duration, std::move(step), guarded(animation, end), curve);
}
