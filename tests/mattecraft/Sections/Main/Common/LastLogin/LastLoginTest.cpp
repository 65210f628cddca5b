/*
 * Takes an account that has signed out through the last-login page, to see when it is signed in
 * again. The fixture signs in, stores a login type, signs out and then requests a login from a
 * pushed screen, counting how often the continuation runs. Pressing loginLastUser starts the
 * login; for the platform types the tests deliver the result themselves through
 * QFShareLib::loginResultCallback. Success shows as the opener back on top and one continuation,
 * failure as the page staying and no continuation.
 */
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/UI/Toast.h"
#include "QFShareLib/QFShareLib.h"
#include "mattecraft/Sections/Main/Common/LastLogin/LastLoginInfoController.h"
#include "mattecraft/Utils/Account/DBManager.h"
#include "support/Account/AccountFixture.h"

namespace {

class LastLoginTest : public AccountFixture {
protected:
    /// Signs Ada in and out again, then has a feature ask for a login.
    void returnAfterLoginBy(const QString& type)
    {
        // Kept as it was at sign-in, so the tests can compare it after clearUserInfo() has emptied
        // the shared account.
        ada = signIn();
        // Written after signIn(), so this type stands whatever the sign-in itself stored.
        UserDefaults::shared().set("kUserLoginType", type);
        account.clearUserInfo();
        settle();
        opener = phone.push(std::make_unique<Screen>());
        requestLogin(opener, [this] { ++continuations; });
        ASSERT_TRUE(phone.top<LastLoginInfoController>());
    }

    /// The component starts nothing for "Twitter", which leaves the result to the test.
    void logInAgainYielding(const std::optional<QFUserContent>& content)
    {
        phone.click("loginLastUser");
        QFShareLib::loginResultCallback(true, content);
        settle();
    }

    UserCenter& account = UserCenter::shared();
    QFUserContent ada;
    // Not owned: push() takes the screen and hands back this pointer.
    Screen* opener = nullptr;
    int continuations = 0;
};

/// A mainland phone with a SIM, which offers the one-click login.
class MainlandLastLoginTest : public LastLoginTest {
protected:
    // Runs before SetUp(), so the region and SIM are in place before the test makes its first
    // screen.
    MainlandLastLoginTest()
    {
        Settings::set("device/locale", "zh-Hans-CN");
        Settings::set("device/region", "CN");
        Settings::set("device/sim_country", "cn");
    }
};

} // namespace

TEST_F(LastLoginTest, LoggingInAgainRefreshesTheAccountAndReturnsToTheOpener)
{
    returnAfterLoginBy("Twitter");
    phone.screenshot("last-login");
    EXPECT_TRUE(phone.shows("Ada"));

    logInAgainYielding(ada);

    EXPECT_EQ(lastRequest("users/").bearerToken(), ada.api_token);
    EXPECT_EQ(DBManager::shared().selectLoggedInUser().value().apiToken, ada.api_token);
    // The stored JSON carries an empty token; the real one is read back from DBManager above.
    EXPECT_EQ(Json::fromText<QFUserContent>(UserDefaults::shared().text("UserInfo").value().toUtf8()),
              (QFUserContent{.api_token = "", .device_id = ada.device_id, .user = ada.user}));
    EXPECT_EQ(phone.top(), opener);
    EXPECT_EQ(continuations, 1);
}

TEST_F(LastLoginTest, AGuestIsLoggedInAgainUnderTheDevicesId)
{
    Settings::set("device/locale", "zh-Hans-CN");
    returnAfterLoginBy("tourist");
    phone.screenshot("last-login-zh");

    phone.click("loginLastUser");
    settle();

    EXPECT_EQ(DBManager::shared().selectLoggedInUser().value().user.nickname, "游客");
    EXPECT_EQ(phone.top(), opener);
    EXPECT_EQ(continuations, 1);
}

TEST_F(LastLoginTest, NoRecordNoTokenOrARefusedRefreshSignsNobodyIn)
{
    returnAfterLoginBy("Twitter");
    // Scripted after the sign-in in the helper, which therefore runs without this failure.
    script("users/", Script::fail());

    // No record, a record without a token, and a complete one whose users/ request fails. The page
    // stays on top each time, so the next round can press the button again.
    const std::optional<QFUserContent> results[] = {std::nullopt, QFUserContent{.user = ada.user}, ada};
    for (const auto& content : results) {
        logInAgainYielding(content);
        EXPECT_FALSE(account.isLogin);
        EXPECT_FALSE(account.apiToken);
        EXPECT_FALSE(UserDefaults::shared().contains("UserInfo"));
        EXPECT_TRUE(phone.top<LastLoginInfoController>());
    }
    EXPECT_EQ(continuations, 0);
}

TEST_F(LastLoginTest, APlatformLoginShowsAWaitUntilItsResult)
{
    returnAfterLoginBy("Apple");
    phone.click("loginLastUser");
    EXPECT_EQ(Toast::all().size(), 1);

    // The status notification alone carries no result and must not sign anyone in.
    NotificationCenter::shared().post("Notification.login.thirdPartyLoginStatusDidChange");
    EXPECT_FALSE(account.isLogin);

    QFShareLib::loginResultCallback(false, std::nullopt);
    advance(1s);
    EXPECT_TRUE(Toast::all().isEmpty());
}

TEST_F(MainlandLastLoginTest, AOneClickLoginThatCannotReachTheServiceSaysSo)
{
    returnAfterLoginBy("quickLogin");
    // Stopped only now, because the helper's sign-in still needs the service.
    stopService();
    phone.click("loginLastUser");
    settle();
    phone.click("carrierCheckBox");
    phone.clickText("本机号码一键登录");
    settle();
    phone.screenshot("last-login-one-click-failed");
    EXPECT_TRUE(phone.top<LastLoginInfoController>());
    EXPECT_TRUE(phone.shows("无法连接服务器，请检查网络后重试。")) << phone.texts().join(" | ").toStdString();
    EXPECT_EQ(continuations, 0);
}

TEST_F(LastLoginTest, ARememberedAccountThatCannotBeReadShowsNoName)
{
    // Repeats the helper's steps, since forgetting the cached user and starting the capture must
    // come between sign-out and request.
    ada = signIn();
    UserDefaults::shared().set("kUserLoginType", "Twitter");
    account.clearUserInfo();
    settle();
    UserCenter::forgetCachedUser();

    testing::internal::CaptureStdout();
    requestLogin(phone.push(std::make_unique<Screen>()), [] {});
    EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::HasSubstr("The remembered account cannot be read"));
    EXPECT_TRUE(phone.top<LastLoginInfoController>());
    EXPECT_FALSE(phone.shows("Ada"));
}
