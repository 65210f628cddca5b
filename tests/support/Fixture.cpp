/*
 * Runs the Qt event loop against a frozen clock that moves only when a test advances it. waitFor
 * polls in real time, and runUntil alternates between waiting for idleness and moving the clock
 * one step.
 */
#include "support/Fixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

namespace {

/// Generous, since it only runs out in a failing test, while a passing one may share the machine.
constexpr auto kRealTimeLimit = 60s;
constexpr Duration kClockStep = 20ms;

} // namespace

Fixture::Fixture()
{
    Clock::freeze(QDateTime::currentDateTime());
}

Fixture::~Fixture()
{
    pump();
}

void Fixture::pump()
{
    QCoreApplication::processEvents();
    // Called outside a running event loop, processEvents leaves objects passed to deleteLater
    // alive, so their deletion is delivered explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Fixture::advance(Duration duration)
{
    pump();
    Clock::advance(duration, pump);
}

bool Fixture::waitFor(const Condition& condition)
{
    const QDeadlineTimer deadline(kRealTimeLimit);
    for (pump(); !condition(); pump()) {
        if (deadline.hasExpired())
            return false;
        QThread::usleep(500);
    }
    return true;
}

void Fixture::settle()
{
    ASSERT_TRUE(waitFor([this] { return !isBusy(); })) << "The app never became idle";
}

bool Fixture::runUntil(const Condition& condition, Duration limit)
{
    const Duration end = Clock::uptime() + limit;
    // The wait also ends when the app is idle, so the condition is tested again before the clock
    // moves. With a limit of 50 ms the steps are 20, 20 and 10 ms.
    while (waitFor([&] { return condition() || !isBusy(); })) {
        if (condition())
            return true;
        if (Clock::uptime() >= end)
            return false;
        advance(std::min(kClockStep, end - Clock::uptime()));
    }
    ADD_FAILURE() << "The app never became idle";
    return false;
}

void Fixture::runFor(Duration duration)
{
    std::ignore = runUntil([] { return false; }, duration);
}

QString Fixture::homePath(const QString& name)
{
    return QDir::home().filePath(name);
}

bool Fixture::isBusy() const
{
    return PendingWork::exists();
}
