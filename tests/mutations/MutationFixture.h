#pragma once

#include "Mutator.h"
#include "support/Journey/JourneyFixture.h"

/// The whole app, walked by a user who goes on for as long as the next control is there.
class MutationFixture : public JourneyFixture {
public:
    /// Closes the window and launches again, from what is stored.
    void relaunch();
    /// Taps each control that shows, and waits for what that starts.
    void tryTaps(const QStringList& names);
    void tryTyping(const QString& name, const QString& text);
    /// Fails the test when a wait is shown for longer than any of the app's time limits.
    void waitOut();
    /// Fails the test when going back does not lead to the home tab.
    void goHome();

protected:
    void SetUp() override;
    /// A mutated token is no secret, and may be as short as a space.
    void TearDown() override {}

    /// Undoes a sign-out, and whatever else has become of the account.
    void restoreAccount();
    bool canClick(const QString& name);
};
