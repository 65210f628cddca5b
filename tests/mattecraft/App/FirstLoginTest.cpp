/*
 * Signs up through the real login screens and checks what the login leaves for later: the saved
 * account, the screen on top and the form offered next time. A relaunch is imitated within the
 * process by replacing the shared account object and setting it up again. The tests share signUp,
 * which fills in the form that is already open, so each has to reach the login first.
 */
#include "Platform/UI/Modal.h"
#include "QFShareLib/Login/LoginScreens.h"
#include "QFShareLib/Login/QFLoginManagerCenter.h"
#include "mattecraft/Sections/Main/Common/LastLogin/LastLoginInfoController.h"
#include "mattecraft/Sections/UserCenter/QFMineController.h"
#include "support/App/AppFixture.h"

namespace {

class FirstLoginTest : public AppFixture {
protected:
    void signUp(const QString& address = "ada@example.com")
    {
        phone.click("createAccount");
        phone.type("account", address);
        phone.type("password", "secret1");
        phone.click("agreement");
        phone.click("submit");
        runFor(1s);
    }
};

} // namespace

TEST_F(FirstLoginTest, ANewAccountShowsInTheUserCentreAndOutlastsARelaunch)
{
    launchAgreed();
    phone.click("My");
    phone.click("userLoginBtn");
    signUp();
    EXPECT_TRUE(phone.top<QFMineController>());
    EXPECT_TRUE(phone.shows("UID:1"));
    const QString token = UserCenter::shared().apiToken.value();
    EXPECT_FALSE(logText().contains(token) || logText().contains("secret1"));

    // Clears the record, so the check for login requests at the end covers the relaunch alone.
    scripting().forgetRequests();
    // What a new process starts with.
    UserCenter& account = UserCenter::shared();
    account = UserCenter();
    QFLoginManagerCenter::shared().setUserContent(std::nullopt);
    account.setup();
    EXPECT_TRUE(resultOf<bool>([&](auto done) { account.loginWithSavedAccount(done); }));
    EXPECT_EQ(account.apiToken, token);
    EXPECT_EQ(lastRequest("users/1$").header("Authorization"), "Bearer " + token);
    // The stored token has to be enough: the account is fetched with it and no new login is sent.
    EXPECT_TRUE(requests("login$").isEmpty());
}

TEST_F(FirstLoginTest, WhatFollowsALoginIsNotClosedWithIt)
{
    launchAgreed();
    Screen* opener = phone.top();
    // The callback presents an alert from the screen that opened the login. If the login closed
    // itself after the callback, it could take the alert down too.
    requestLogin(opener, [opener] { opener->present(std::make_unique<Alert>("Saved")); });
    signUp();
    EXPECT_TRUE(phone.top<Alert>());
}

TEST_F(FirstLoginTest, TheNextLoginIsClassicAndKnowsTheLastAccount)
{
    launchAgreed();
    phone.click("My");
    phone.click("userLoginBtn");
    signUp();
    phone.click("10");
    phone.click("logOut");
    settle();

    phone.click("userLoginBtn");
    phone.click("loginLastUser");
    ASSERT_TRUE(dynamic_cast<QFBaseLoginNavigationController*>(phone.top()->navigationController()));
    EXPECT_EQ(phone.find<TextField>("account")->text(), "ada@example.com");
    // Another address must lead to a second account, UID:2, although the form was filled with the
    // first one.
    signUp("bob@example.com");
    EXPECT_TRUE(phone.top<QFMineController>());
    EXPECT_TRUE(phone.shows("UID:2"));
}
