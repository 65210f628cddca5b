#pragma once

#include "mattecraft/App/AppDelegate.h"
#include "support/Account/AccountFixture.h"

/// The whole app in the test's process. It starts only when the test says so, after any profile or stored state is set.
class AppFixture : public AccountFixture {
protected:
    void SetUp() override {}

    /// Launches as whatever is stored has it: at first, with the privacy agreement up. Returns once all is idle.
    void launch();
    /// Launches as for a user who has agreed on an earlier run.
    void launchAgreed();

    AppDelegate delegate;
};
