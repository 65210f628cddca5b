#pragma once

#include "LocalService/Users.h"
#include "mattecraft/Utils/Account/UserCenter.h"
#include "support/Phone.h"
#include "support/Tools/ToolsFixture.h"

/// What a feature finds when the app runs: the services are up as after a launch and hold a guest token, nobody is
/// signed in, and the window is empty. The launch's own requests are forgotten. Set the device profile in a
/// constructor.
class AccountFixture : public ToolsFixture {
protected:
    void SetUp() override;

    /// Makes an account at the service and returns what a login to it yields, without telling the app.
    QFUserContent newAccount(const LocalService::Users::Profile& profile = {"Ada", "ada@example.com"});
    /// Signs the app in to a new account.
    QFUserContent signIn(const LocalService::Users::Profile& profile = {"Ada", "ada@example.com"});

    Phone phone;

private:
    /// The tokens are `UserCenter`'s here.
    using ToolsFixture::bearerToken;
};
