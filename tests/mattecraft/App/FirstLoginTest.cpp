#include "Platform/UI/Modal.h"
#include "mattecraft/Sections/Main/Common/LastLogin/LastLoginInfoController.h"
#include "mattecraft/Sections/UserCenter/QFMineController.h"
#include "support/App/AppFixture.h"

namespace {

class FirstLoginTest : public AppFixture {
protected:
    void signUp()
    {
        phone.click("createAccount");
        phone.type("account", "ada@example.com");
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

    scripting().forgetRequests();
    UserCenter relaunched;
    relaunched.setup();
    settle();
    EXPECT_EQ(relaunched.apiToken, token);
    EXPECT_TRUE(requests("login$").isEmpty());
}

TEST_F(FirstLoginTest, WhatFollowsALoginIsNotClosedWithIt)
{
    launchAgreed();
    Screen* opener = phone.top();
    requestLogin(opener, [opener] { opener->present(std::make_unique<Alert>("Saved")); });
    signUp();
    EXPECT_TRUE(phone.top<Alert>());
}
