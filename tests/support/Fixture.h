#pragma once

#include "Platform/Core/Clock.h"
#include "Platform/Core/Settings.h"
#include "support/Printers.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

/// The base of tests that need time or the main loop. Each test has its own process, home folder and settings;
/// its clock stands still until the test moves it.
class Fixture : public testing::Test {
protected:
    using Condition = std::function<bool()>;

    Fixture();
    ~Fixture() override;

    /// Delivers the events that are waiting.
    static void pump();
    /// Moves the clock on, without waiting for background work or replies.
    static void advance(Duration duration);
    /// Runs the main loop, with the clock standing still, until the condition holds. False when it never does.
    [[nodiscard]] static bool waitFor(const Condition& condition);
    /// Waits, with the clock standing still, until no background work or request is under way.
    void settle();
    /// Lets the app run until the condition holds, moving the clock on whenever all else is idle.
    [[nodiscard]] bool runUntil(const Condition& condition, Duration limit = 2min);
    /// Lets the app run for that long, in the same way.
    void runFor(Duration duration);

    /// A path in the test's own home folder.
    static QString homePath(const QString& name);

    /// Whether something is under way for which the clock should wait.
    virtual bool isBusy() const;
};
