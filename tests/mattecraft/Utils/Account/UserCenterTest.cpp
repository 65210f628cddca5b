/*
 * Follows an account through signing in, restoring, refreshing and signing out, and the way
 * requests react when the service refuses their token. UserCenter holds the current state,
 * DBManager the signed-in record, and UserDefaults a copy of the user without the token, so the
 * tests compare all three. A refused request makes the network layer fetch a new guest token and
 * send the request again, within limits checked at the end. The shared UserCenter is used
 * throughout, except where a second one plays the next launch.
 */
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/UserDefaults.h"
#include "QFCommonTools/QFNetwork.h"
#include "mattecraft/Utils/Account/DBManager.h"
#include "mattecraft/Utils/Settings/AppConstants.h"
#include "support/Account/AccountFixture.h"

namespace {

class UserCenterTest : public AccountFixture {
protected:
    UserCenterTest()
    {
        NotificationCenter::shared().observe(QFUserInfoUpdateNotification, &m_observer, [this] { ++announcements; });
    }

    bool refresh()
    {
        return resultOf<bool>([&](auto done) { account.loginWithSavedAccount(done); });
    }

    // Starts a request without waiting for it, which lets a test leave one open while it makes
    // another. Waiting for the answer is left to fetch.
    static void send(const QString& path, QFNetwork::Completion<QJsonObject> completion)
    {
        QFNetwork::shared().request({QFBaseDomainType::glimmer(), {path}}, std::move(completion));
    }

    QFResult<QJsonObject> fetch(const QString& path)
    {
        return resultOf<QFResult<QJsonObject>>([&](auto done) { send(path, done); });
    }

    UserCenter& account = UserCenter::shared();
    int announcements = 0;

private:
    QObject m_observer;
};

} // namespace

TEST_F(UserCenterTest, ARestoredAccountAsksForNoGuestToken)
{
    const QFUserContent content = signIn();

    // A second instance knows nothing of the sign-in except what was saved, as after a new start
    // of the app.
    UserCenter relaunched;
    relaunched.setup();
    settle();

    EXPECT_TRUE(relaunched.isLogin);
    EXPECT_EQ(relaunched.apiToken, content.api_token);
    EXPECT_EQ(relaunched.userInfo.value().email, "ada@example.com");
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_TRUE(logText().contains("user: userId:1,telephone:"));
}

TEST_F(UserCenterTest, AGuestLoginIsAnAccountNamedAfterTheDevice)
{
    account.saveUser(true, QFUserContent{.api_token = account.guestToken, .device_id = 1});
    const QFUser guest{.nickname = "Guest", .user_id = 1};
    EXPECT_TRUE(account.isLogin);
    EXPECT_EQ(UserCenter::cachedUser(), guest);

    // The service leaves a guest's id and name empty.
    EXPECT_TRUE(refresh());
    EXPECT_EQ(account.userInfo, guest);
    // The refresh brought an empty id, which must not overwrite the stored one.
    EXPECT_EQ(DBManager::shared().selectLoggedInUser().value().user.user_id, 1);
}

TEST_F(UserCenterTest, WithoutARecordOrAUsableTokenItCompletesWithFalse)
{
    EXPECT_FALSE(resultOf<bool>([&](auto done) { account.saveUser(true, std::nullopt, done); }));
    EXPECT_FALSE(resultOf<bool>([&](auto done) { account.saveUser(false, newAccount(), done); }));
    EXPECT_FALSE(refresh());
    // A token without a comma is not usable, so the refresh ends with false before any request is
    // made.
    account.apiToken = "no comma";
    EXPECT_FALSE(refresh());

    EXPECT_FALSE(account.isLogin);
    EXPECT_TRUE(requests().isEmpty());
}

TEST_F(UserCenterTest, AFailedRefreshSignsOutButRemembersWhoItWas)
{
    const QFUserContent content = signIn();
    // The saved copy keeps the user and the device id but has its token blanked.
    EXPECT_EQ(Json::fromText<QFUserContent>(UserDefaults::shared().text("UserInfo").value().toUtf8()),
              (QFUserContent{.api_token = "", .device_id = content.device_id, .user = content.user}));
    EXPECT_FALSE(UserDefaults::shared().text("UserInfo").value().contains(*content.api_token));
    const auto oldGuestToken = account.guestToken;
    script("users/", Script::fail());

    EXPECT_FALSE(refresh());
    settle();

    EXPECT_FALSE(account.isLogin);
    EXPECT_FALSE(DBManager::shared().selectLoggedInUser());
    EXPECT_FALSE(UserDefaults::shared().contains("UserInfo"));
    EXPECT_EQ(UserCenter::cachedUser().value().nickname, "Ada");
    EXPECT_EQ(announcements, 1);
    EXPECT_NE(account.guestToken, oldGuestToken);
}

TEST_F(UserCenterTest, ALateRefreshDoesNotUndoASignOut)
{
    signIn();
    script("users/", Script::slow(1s));
    EXPECT_FALSE(resultOf<bool>([&](auto done) {
        account.loginWithSavedAccount(done);
        settle();
        // The reply takes a second, so the sign-out happens while the refresh is still open. The
        // refresh must then complete with false and leave the user signed out.
        account.clearUserInfo();
    }));
    EXPECT_FALSE(account.isLogin);
}

TEST_F(UserCenterTest, ARefusedRequestSignsOutAndIsResentAsAGuest)
{
    const QFUserContent content = signIn();
    // Only the first request is refused. The account's token goes out with it, and the guest token
    // with the repetition, once the account has been signed out.
    script("/work", Script::fail(401), 1);
    script("/work", Script::reply(Reply::success()));

    EXPECT_TRUE(fetch("work"));

    ASSERT_EQ(requests("/work").size(), 2);
    EXPECT_EQ(requests("/work")[0].bearerToken(), content.api_token);
    EXPECT_EQ(requests("/work")[1].bearerToken(), account.guestToken);
    EXPECT_FALSE(DBManager::shared().selectLoggedInUser());
    EXPECT_FALSE(logText().contains(*content.api_token));
}

TEST_F(UserCenterTest, RenewalHasItsLimits)
{
    const QString versionCheck = QString("v2/client/updates/%1").arg(QFCommonTools::productID());
    const struct {
        // A request refused every time is sent four times, with a login before each of the three
        // repetitions. An error other than 401 is not repeated, and neither is the version check,
        // even on 401.
        QString path;
        int status, attempts;
    } cases[] = {{"refused", 401, 4}, {"broken", 500, 1}, {versionCheck, 401, 1}};
    for (const auto& [path, status, attempts] : cases) {
        scripting().forgetRequests();
        script(path, Script::fail(status));
        EXPECT_EQ(fetch(path).error().code, status);
        EXPECT_EQ(requests(path).size(), attempts);
        EXPECT_EQ(requests("login$").size(), attempts - 1);
    }
}

TEST_F(UserCenterTest, WithoutANewGuestTokenTheRequestFailsAndTheOldOneStays)
{
    const auto oldGuestToken = account.guestToken;
    // Both the request and the login that should renew the token are refused, which makes two
    // requests in all.
    script("/work|login$", Script::fail(401));

    EXPECT_EQ(fetch("work").error().code, 401);

    EXPECT_EQ(requests().size(), 2);
    EXPECT_EQ(account.guestToken, oldGuestToken);
    EXPECT_TRUE(logText().contains("ERROR- 匿名token获取失败："));
}

TEST_F(UserCenterTest, ARefusalDuringARenewalFailsAtOnce)
{
    script("/first|/second", Script::fail(401));
    // The login never answers, so the renewal started by the first request stays open. The second
    // request must fail at once instead of waiting for it or starting another login.
    script("login$", Script::stall());
    send("first", {});
    settle();

    EXPECT_EQ(fetch("second").error().code, 401);
    EXPECT_EQ(requests("login$").size(), 1);
}
