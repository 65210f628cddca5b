/*
 * Drives the login and share calls of QFShareLib on a simulated phone and checks what reaches the
 * callbacks, the usage events, the logs and the screen. A login test launches the app, starts a
 * login with logIn(), which leaves the platform's question open, and then answers it by allowing,
 * cancelling or refusing. The results gather in outcomes, so comparing the whole list also shows
 * how often the callback ran. Tests with a Platform row repeat the same journey for each platform,
 * and the others cover rules of a single platform. Share tests read the SDK journal or the
 * captured output and check that a share ends no login.
 */
#include "Platform/Core/Folders.h"
#include "Platform/Core/OpenUrl.h"
#include "Platform/Core/Reachability.h"
#include "Platform/Core/Strings.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Sdk/SdkJournal.h"
#include "QFShareLib/Account/QFShareCenterApi.h"
#include "QFShareLib/Kit/ToastNotice.h"
#include "QFShareLib/Login/MainlandManagers.h"
#include "support/Login/LoginFixture.h"
#include "support/Pictures.h"

#include <QClipboard>
#include <QUrlQuery>

namespace {

using enum QFLoginType;

// Installs the apps in the constructor, so they are there before a test calls launch(). A test
// that needs an app to be absent overwrites "device/installed_apps" afterwards.
class SocialLoginTest : public LoginFixture {
protected:
    SocialLoginTest() { installSocialApps(); }

    // Returns with the login still unanswered unless it failed by itself. The test then answers
    // it, or reads outcomes at once when it expects an early failure.
    void logIn(QFLoginType type)
    {
        // Drops earlier results, so that QList{true} afterwards means exactly one callback since
        // this call.
        outcomes.clear();
        hub().login(type, phone.top(), [this](bool isSuccess) { outcomes << isSuccess; });
        settle();
    }

    /// Allows the pending login, but keeps its answer from the app.
    QUrl interceptAnswer()
    {
        QUrl answer;
        // The receiver stores the address and returns true when it is not empty, which keeps the
        // answer from the library until the test passes it on.
        OpenUrl::setReceiver([&](const QUrl& url) { return !(answer = url).isEmpty(); });
        allowStandIn();
        // The receiver refers to a local variable, so it has to be replaced before this method
        // returns.
        OpenUrl::setReceiver({});
        return answer;
    }

    // One entry per callback, in order of arrival. The tests of the system sheet add their
    // completions here too.
    QList<bool> outcomes;
};

// What one platform is expected to send and record. The event prefix is completed with
// "_account_success" or "_account_fail", so "cn" gives "cn_account_success". The credential key
// names the field of the request body whose value must not appear in the logs.
struct Platform {
    QFLoginType type;
    QString lastLoginType;
    QString eventPrefix;
    QString successMethod;
    int requestType;
    QJsonValue account;
    QString credentialKey;
    /// The "code" of the event that a cancellation sends.
    QString cancelCode;
};

// GoogleTest finds this by argument type, and PrintToStringParamName uses the text as the end of
// the test's name. It therefore has to be unique among the rows and hold just letters, digits and
// underscores.
void PrintTo(const Platform& platform, std::ostream* stream)
{
    *stream << platform.lastLoginType.toStdString();
}

class EachPlatformTest : public SocialLoginTest, public testing::WithParamInterface<Platform> {};

// Reading a key that a const QJsonObject lacks gives Undefined, so comparing with this checks that
// the key is not sent. That differs from the empty string in Twitter's row, where the key has to
// be there with an empty value.
const QJsonValue kAbsent = QJsonValue::Undefined;

// Seven rows and three parameterised tests make 21 tests. A new row is run through all three.
INSTANTIATE_TEST_SUITE_P(
    All, EachPlatformTest,
    testing::Values(
        Platform{WeChat, "WeChat", "cn", " WeChat", 7, "tarvexapp", "code", "-2"},
        Platform{QQ, "QQ", "cn", " QQ", 5, kAbsent, "access_token", "-2"},
        Platform{DingTalk, "Ding", "cn", "dingDing", 9, "tarvex", "code", "-207"},
        Platform{facebook, "FaceBook", "overseas", "Facebook", 11, "tarvex", "access_token", "-2"},
        Platform{google, "Google", "overseas", "Google", 10, kAbsent, "id_token", "The user cancelled the login"},
        Platform{twitter, "Twitter", "overseas", "Twitter", 12, "", "access_secret", "The user cancelled the login"},
        Platform{appleId, "Apple", "overseas", "Apple", 13, kAbsent, "id_token", "1001"}),
    testing::PrintToStringParamName());

// Answers an authorisation with the credential it was built with, without asking the user. An
// absent credential is passed on as it is, which lets a test play an answer that carries none.
class ScriptedAppleSdk : public AppleIdSdk {
public:
    explicit ScriptedAppleSdk(std::optional<Credential> credential) : m_credential(std::move(credential)) {}

    void authorize(const QList<Scope>&, std::function<void(const Result<std::optional<Credential>>&)> done) override
    {
        // The answer is posted, so it comes after authorize() has returned. The credential is
        // copied into the task, which thus does not depend on this object still being there.
        postToMain([done, credential = m_credential] { done(credential); });
    }

private:
    std::optional<Credential> m_credential;
};

// Sets one query item and leaves the caller's address as it was. With "state" and "456",
// "?state=1&code=a" becomes "?code=a&state=456"; an empty value keeps the key, as in "state=".
QUrl withQueryItem(QUrl url, const QString& key, const QString& value)
{
    QUrlQuery query(url);
    // addQueryItem() appends without replacing, so without this step the old value would stay in
    // front of the new one.
    query.removeQueryItem(key);
    query.addQueryItem(key, value);
    url.setQuery(query);
    return url;
}

} // namespace

// Logs in twice with the same account. The second login has to give the same user id and report
// isFirstRegister as false.
TEST_P(EachPlatformTest, AllowingGivesASessionForTheSameAccountEachTime)
{
    const Platform& platform = GetParam();
    launch();
    logIn(platform.type);
    phone.screenshot("stand-in-" + platform.lastLoginType);
    // Puts up a wait notice on purpose, so that its absence further down shows that the login's
    // end took it away.
    ToastNotice::showWait();
    allowStandIn();

    // Stops here on failure, because value() on the next line throws when there is no session.
    ASSERT_EQ(outcomes, QList{true});
    const QFUserContent session = hub().userContent().value();
    const QJsonObject body = sentBody();
    EXPECT_EQ(body["type"], platform.requestType);
    EXPECT_EQ(body["account"], platform.account);
    EXPECT_EQ(QFShareNetTools::shared().apiToken, session.api_token);
    EXPECT_EQ(lastLoginType(), platform.lastLoginType);
    EXPECT_FALSE(phone.find("waitNotice"));

    const QString logs = logText() + logText("NetLog");
    EXPECT_TRUE(logs.contains("登录 数据回调"));
    EXPECT_FALSE(logs.contains(*session.api_token));
    // An empty string counts as contained in any text, so this also fails if the credential key
    // names a field that was not sent.
    EXPECT_FALSE(logs.contains(body[platform.credentialKey].toString()));

    logIn(platform.type);
    allowStandIn();
    EXPECT_EQ(hub().userContent()->user->user_id, session.user->user_id);
    // Compares the complete list, so one event per login is allowed, in this order. The method is
    // compared with its leading space where the row has one.
    EXPECT_EQ(usageEvents(platform.eventPrefix + "_account_success"),
              QList<QJsonObject>({{{"method", platform.successMethod}, {"isFirstRegister", true}},
                                  {{"method", platform.successMethod}, {"isFirstRegister", false}}}));
}

// Goes through a cancellation, a refusal, an error from the service and two unusable bodies in one
// session. The cancellation comes first because it must show no "Login failed", and the notices
// are cleared between steps so that an old one cannot satisfy a later check.
TEST_P(EachPlatformTest, EveryOtherEndingReportsFalseOnce)
{
    const Platform& platform = GetParam();
    // last() needs a list that is not empty, so call this only after a login that has sent a
    // failure event.
    const auto lastFailure = [&] { return usageEvents(platform.eventPrefix + "_account_fail").last(); };
    launch();

    logIn(platform.type);
    cancelStandIn();
    EXPECT_EQ(outcomes, QList{false});
    EXPECT_EQ(lastFailure()["code"], platform.cancelCode);
    EXPECT_TRUE(phone.texts().filter("Login failed").isEmpty());

    logIn(platform.type);
    failStandIn();
    EXPECT_EQ(outcomes, QList{false});
    // The apps of WeChat and DingTalk answer that they refused; DingTalk's refusal goes to the service even so.
    const bool answersRefusal = platform.type == WeChat || platform.type == DingTalk;
    EXPECT_TRUE(phone.shows(answersRefusal ? "Authorisation was denied: -4" : "Login failed"))
        << phone.texts().join(" | ").toStdString();
    ToastNotice::clearAll();

    script("login$", Script::reply(Reply::failure(-202, "Blocked")), 1);
    logIn(platform.type);
    allowStandIn();
    EXPECT_EQ(outcomes, QList{false});
    // The method of a failure event has no leading space: " WeChat" in the row is expected as
    // "WeChat" here.
    EXPECT_EQ(lastFailure(),
              QJsonObject({{"method", platform.successMethod.trimmed()}, {"reason", "api error"}, {"code", "-202"}}));
    // A login that the service turns down must not be remembered as the last login type.
    EXPECT_EQ(lastLoginType(), std::nullopt);
    EXPECT_TRUE(phone.shows("Login failed"));
    ToastNotice::clearAll();

    // Both bodies claim success with status 200, but the first has no data and the second gives
    // the token as a number instead of a string. Neither may start a session.
    for (const char* body : {R"({"status": 200})", R"({"status": 200, "data": {"api_token": 5}})"}) {
        script("login$", Script::body(body), 1);
        logIn(platform.type);
        allowStandIn();
        EXPECT_EQ(outcomes, QList{false});
    }
    // Looks back on the whole test: none of the endings above may have left a session or a success
    // event.
    EXPECT_EQ(hub().userContent(), std::nullopt);
    EXPECT_TRUE(usageEvents(platform.eventPrefix + "_account_success").isEmpty());
    EXPECT_TRUE(phone.shows("Login failed"));
}

// The login at the platform still succeeds here, and the request to the service is what fails. The
// user then reads the network's reason instead of a plain "Login failed".
TEST_P(EachPlatformTest, WithTheServiceStoppedTheLoginSaysWhy)
{
    const Platform& platform = GetParam();
    launch();
    stopService();
    logIn(platform.type);
    allowStandIn();
    EXPECT_EQ(outcomes, QList{false});
    EXPECT_TRUE(phone.shows(platformText("http_unreachable"))) << phone.texts().join(" | ").toStdString();
    ToastNotice::clearAll();

    // A cancellation needs no notice even with the service down. The notices were cleared just
    // before, so one found here would come from this login.
    logIn(platform.type);
    cancelStandIn();
    EXPECT_FALSE(phone.find("textNotice"));
    // DingTalk's refusal is also sent to the service. With the service down, the user still has to
    // read about the refusal.
    if (platform.type == DingTalk) {
        logIn(platform.type);
        failStandIn();
        EXPECT_TRUE(phone.shows("Authorisation was denied: -4"));
    }
}

// Launches with an empty configuration. No answer is given after logIn(), so false has to come
// from the login call itself.
TEST_F(SocialLoginTest, APlatformThatIsNotConfiguredReportsFalse)
{
    launch({});
    EXPECT_FALSE(QFWeChatLoginManager::shared().isInitSucc);
    for (const QFLoginType type : {WeChat, QQ, DingTalk, facebook, google, twitter}) {
        logIn(type);
        EXPECT_EQ(outcomes, QList{false}) << rawValue(type).toStdString();
    }
    EXPECT_FALSE(logText().contains("向微信发起授权请求成功"));
    // The same id is accepted in the test of addresses below, where WeChat is configured.
    EXPECT_FALSE(QFShareLib::openURLWithOptions(QUrl("mattecraft://weixin/wechat-id?kind=share")));
}

TEST_F(SocialLoginTest, AMissingAppAndARefusalShowANotice)
{
    launch();
    EXPECT_TRUE(QFWeChatLoginManager::shared().isInitSucc);
    logIn(WeChat);
    failStandIn();
    EXPECT_TRUE(phone.shows("Authorisation was denied: -4"));

    // The app named "tim" alone is enough for QQ to count as installed.
    Settings::set("device/installed_apps", "tim");
    EXPECT_TRUE(QFShareLib::isQQInstalled());
    Settings::set("device/installed_apps", "");
    // No app is left, so each login fails without an answer. For QQ the notice reads "QQ is not
    // installed: -5001", and the event carries the same code.
    for (const auto& [type, name] : {std::pair{WeChat, "WeChat"}, {QQ, "QQ"}, {DingTalk, "DingTalk"}}) {
        logIn(type);
        EXPECT_EQ(outcomes, QList{false});
        EXPECT_TRUE(phone.shows(name + QString(" is not installed: -5001")));
        EXPECT_EQ(usageEvents("cn_account_fail").last()["code"], "-5001");
    }
}

// Starts two logins and keeps both answers back. Only the second belongs to the pending login, and
// its "state" is what ties them together.
TEST_F(SocialLoginTest, WeChatHeedsOnlyTheAnswerToThePendingLogin)
{
    launch();
    logIn(WeChat);
    const QUrl stale = interceptAnswer();
    logIn(WeChat);
    const QUrl answer = interceptAnswer();

    // An answer from the earlier login, one with a foreign state and one with an empty state have
    // to be ignored. They neither end the pending login nor cause a request.
    for (const QUrl& url : {stale, withQueryItem(answer, "state", "456"), withQueryItem(answer, "state", "")})
        QFShareLib::openURLWithOptions(url);
    settle();
    EXPECT_TRUE(outcomes.isEmpty() && requests().isEmpty());

    // The same answer arrives by two entry points, yet the login may report just once.
    EXPECT_TRUE(QFShareLib::continueUserActivity(answer));
    QFShareLib::openURLWithSourceApplication(answer);
    settle();
    EXPECT_EQ(outcomes, QList{true});

    logIn(WeChat);
    // There is no settle() after this call, so the failure for an empty code has to be reported
    // before the call returns.
    QFShareLib::openURLWithOptions(withQueryItem(interceptAnswer(), "code", ""));
    EXPECT_EQ(outcomes, QList{false});
}

// No login is pending, so the codes in these addresses must not lead to a request. The first
// address is accepted for the WeChat id it holds, while the third holds the same id and is refused
// because its host is "qq".
TEST_F(SocialLoginTest, AnAddressGoesToQQAloneOrToThePlatformsWhoseIdItHolds)
{
    launch();
    EXPECT_TRUE(QFShareLib::openURLWithOptions(QUrl("mattecraft://weixin/wechat-id?kind=share&via=facebook-id")));
    EXPECT_FALSE(QFShareLib::openURLWithOptions(QUrl("mattecraft://weixin/other-id?kind=share")));
    EXPECT_FALSE(QFShareLib::openURLWithOptions(QUrl("mattecraft://qq/wechat-id?kind=authorization&code=x")));
    EXPECT_FALSE(QFShareLib::openURLWithOptions(QUrl("mattecraft://dingtalk/dingtalk-id?kind=authorization&code=x")));
    EXPECT_FALSE(QFShareLib::continueUserActivity({}));
    settle();
    EXPECT_TRUE(requests().isEmpty());
}

TEST_F(SocialLoginTest, QQWithoutANetworkReportsFalse)
{
    launch();
    Reachability::shared().simulate(Reachability::Status::notReachable);
    // The failure is expected without any answer from the QQ app.
    logIn(QQ);
    EXPECT_EQ(outcomes, QList{false});
    EXPECT_TRUE(phone.shows("You appear to be offline."));
}

// Being in the mainland before the launch makes Apple's events carry the prefix "cn" instead of
// the "overseas" of its row above.
TEST_F(SocialLoginTest, AnAppleCredentialGivesTheNameOrEndsTheLogin)
{
    using Credential = AppleIdSdk::Credential;
    beInMainland();
    launch();
    const auto logInWith = [&](const std::optional<Credential>& credential) {
        AppleIdSdk::install(std::make_unique<ScriptedAppleSdk>(credential));
        logIn(appleId);
        // Each credential tried here ends the login with false, also those that get as far as a
        // request. For these the test reads the nickname in the request.
        EXPECT_EQ(outcomes, QList{false});
    };

    logInWith(std::nullopt);
    // The byte 0xFF cannot occur in UTF-8, so this token is not readable as text. Together with
    // the absent credential before it, it may cause one failure event, not two.
    logInWith(Credential{.identityToken = "\xFF"});
    EXPECT_EQ(usageEvents("cn_account_fail"),
              QList<QJsonObject>({{{"method", "Apple"}, {"reason", "sdk error"}, {"code", "-6"}}}));
    // With a given name alone the nickname is "Ada ", including the space that follows it. The
    // next case has no name and falls back to the mail address.
    logInWith(Credential{.givenName = "Ada", .email = "a@b.cn", .identityToken = "t"});
    EXPECT_EQ(sentBody()["nickname"], "Ada ");
    logInWith(Credential{.email = "a@b.cn", .identityToken = "t"});
    EXPECT_EQ(sentBody()["nickname"], "a@b.cn");

    Settings::set("device/system_version", "12.4");
    testing::internal::CaptureStdout();
    logIn(appleId);
    // Below system version 13 the callback does not run at all, so the list is empty rather than
    // holding false.
    EXPECT_TRUE(outcomes.isEmpty());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "below 13 the hub does not ask the manager";
}

TEST_F(SocialLoginTest, HiddenLogsStayOutOfTheFileAndAreMaskedOnTheConsole)
{
    // Has to be set before launch(), because the message about the finished configuration, which
    // is checked below, is already one of those to hide.
    UserDefaults::shared().set("QFShareLibHideLogs", true);
    testing::internal::CaptureStderr();
    launch();
    logIn(google);
    allowStandIn();
    const QString console = QString::fromStdString(testing::internal::GetCapturedStderr());

    // The key has to appear on the console while its value must not, which shows that the answer
    // was logged and masked.
    EXPECT_TRUE(console.contains("api_token"));
    EXPECT_FALSE(console.contains(*hub().userContent()->api_token));
    // The library's own message stays out of the file, but the login's start is still written
    // there.
    EXPECT_FALSE(logText().contains("QFShareLib配置完成"));
    EXPECT_TRUE(logText().contains("开始Google登录"));
}

// Logs in once before sharing, so outcomes holds a single true. It must still be the same list
// after the shares, which shows that none was taken for a login.
TEST_F(SocialLoginTest, SharesReachTheirPlatformAndAreNoLogins)
{
    launch();
    logIn(DingTalk);
    allowStandIn();
    const QString link = "https://example.com/a";
    const QImage picture = quadrantPicture({8, 8});
    QList<bool> passedOn;
    const auto record = [&](bool wasPassedOn) { passedOn << wasPassedOn; };

    // Each row holds a share, the SDK that must receive it and the fields to compare; other fields
    // are not checked. For WeChat, true leads to "timeline" and false to "chat". Two pictures for
    // QQ are journalled as a count of 2, and Twitter's "no address" arrives as an empty url.
    const QList<std::tuple<Action, QString, QJsonObject>> shares = {
        {[&] { QFShareLib::shareWeChatWeb(link, "T", "D", picture, true, record); },
         "weixin",
         {{"kind", "webPage"}, {"destination", "timeline"}, {"url", link}, {"hasThumbnail", true}}},
        {[&] { QFShareLib::shareWeChatImage({}, "png", false, record); },
         "weixin",
         {{"kind", "image"}, {"destination", "chat"}, {"description", "description"}, {"hasThumbnail", false}}},
        {[&] { QFShareLib::shareWeChatMiniProgram(link, "U", "P", "png", true, "T", record); },
         "weixin",
         {{"description", "T"}, {"userName", "U"}, {"path", "P"}, {"withShareTicket", true}}},
        {[&] { QFShareLib::shareQQNews(link, "T", "D", {}); }, "qq", {{"url", link}, {"description", "D"}}},
        {[&] { QFShareLib::shareQQImages(QList<QByteArray>(2, "png"), "T"); },
         "qq",
         {{"destination", "qzone"}, {"images", 2}}},
        {[&] { QFShareLib::shareDingTalkWeb(link, "T", "D", {}); }, "dingtalk", {{"url", link}, {"title", "T"}}},
        {[&] { QFShareLib::shareFacebookLink(link); }, "facebook", {{"url", link}}},
        {[&] { QFShareLib::shareTwitter("T", "no address", picture, nullptr); },
         "twitter",
         {{"title", "T"}, {"url", ""}}}};
    for (const auto& [share, platform, expected] : shares) {
        share();
        allowStandIn();
        const QJsonObject shared = SdkJournal::entries("share").last();
        EXPECT_EQ(shared["call"], platform);
        for (const QString& key : expected.keys())
            EXPECT_EQ(shared[key], expected[key]) << platform.toStdString();
    }
    // An empty link must not open a question, and none is answered here, so an alert would still
    // be found below.
    QFShareLib::shareFacebookLink("");

    EXPECT_FALSE(phone.find("alert"));
    // Three of the shares are given the recorder, all of them WeChat's.
    EXPECT_EQ(passedOn, QList<bool>(3, true));
    EXPECT_EQ(outcomes, QList{true});
    EXPECT_TRUE(usageEvents("cn_account_fail").isEmpty());
}

TEST_F(SocialLoginTest, TheSystemSheetOffersAllItemsTogetherAndPrintsItsErrorBeforeItCompletes)
{
    launch();
    QStringList printed;
    // The capture starts before the sheet opens and is read inside the completion, so it holds
    // just what was printed before completion. GoogleTest allows one capture of an output at a
    // time, so each share has to complete before the next begins.
    const auto share = [&] {
        testing::internal::CaptureStdout();
        QFShareLib::shareSystem("Look", QUrl("https://example.com"), quadrantPicture({8, 8}), phone.top(), {},
                                [&](bool isDone) {
                                    outcomes << isDone;
                                    printed << QString::fromStdString(testing::internal::GetCapturedStdout());
                                });
    };
    share();
    phone.click("alertAction0");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Look\nhttps://example.com");
    EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());

    // Where the picture cannot be saved: the Downloads folder is a file.
    ASSERT_TRUE(writeFile(homePath("Downloads"), "not a folder"));
    share();
    phone.clickText(platformText("share_save"));
    ASSERT_TRUE(waitFor([&] { return outcomes.size() == 2; }));
    EXPECT_EQ(outcomes, (QList{true, false}));
    ASSERT_EQ(printed.size(), 2);
    EXPECT_EQ(printed[0], "shareError：none\n");
    // The prefix has 11 characters, so a length above 13 means that at least three more follow it.
    EXPECT_TRUE(printed[1].startsWith("shareError：") && printed[1] != printed[0] && printed[1].size() > 13)
        << printed[1].toStdString();
}

// The tablet's settings have to be made before launch(). The source has an 800 by 600 size, and
// half of it gives the expected point (400, 300) in the presenter; the rectangle's origin of (50,
// 50) is not added.
TEST_F(SocialLoginTest, OnATabletTheSystemSheetPointsRightAtTheSourcesMiddle)
{
    Settings::set("device/family", "iPad");
    Settings::set("device/width", "768");
    Settings::set("device/height", "1024");
    launch();
    Screen* presenter = phone.top();
    QFShareLib::shareSystem("Look", QUrl("https://example.com"), {}, presenter, QRectF(50, 50, 800, 600),
                            [&](bool isDone) { outcomes << isDone; });
    settle();
    phone.screenshot("share-popover");

    const QPoint anchor = presenter->mapTo(&phone.window(), QPoint(400, 300));
    const QRect card = phone.frameOf(phone.find("alertAction0")->parentWidget()->parentWidget());
    // QRect::right() is the last column inside the rectangle, so adding one gives the edge that
    // has to meet the anchor.
    EXPECT_EQ(card.right() + 1, anchor.x());
    // A card of odd height has its middle between two pixels, hence the tolerance.
    EXPECT_NEAR(card.top() + card.height() / 2.0, anchor.y(), 1);
    EXPECT_TRUE(phone.find("alertAction0"));
    EXPECT_FALSE(phone.find("alertAction1")) << "a popover has no cancel button";
    // Six pixels left of the anchor is still within the card's frame, and at this height it has to
    // be filled.
    EXPECT_EQ(phone.screenshot().pixelColor(anchor.x() - 6, anchor.y()), QColor(0xF9F9F9));

    // A click 40 pixels beyond the card's right edge falls outside it, which closes the sheet and
    // completes it with false.
    phone.clickAt({anchor.x() + 40, anchor.y()});
    EXPECT_FALSE(phone.find("alert"));
    EXPECT_EQ(outcomes, QList{false});
}

TEST_F(SocialLoginTest, ShareAnswersArePrintedAndEndNoLogin)
{
    launch();
    struct Share {
        Action share;
        QString button;
        QString printed;
    };
    const QString link = "https://example.com/a";
    const QList<Share> shares = {
        {[&] { QFShareLib::shareFacebookLink(link); }, "alertAction0", "分享结果\n"},
        {[&] { QFShareLib::shareFacebookLink(link); }, "alertAction1", "分享失败\n"},
        {[&] { QFShareLib::shareFacebookLink(link); }, "alertAction2", "取消分享\n"},
        {[&] { QFShareLib::shareTwitter("T", link, {}, nullptr); }, "alertAction0", "分享完成\n"},
        {[&] { QFShareLib::shareTwitter("T", link, {}, nullptr); }, "alertAction2", "分享取消\n"},
        {[&] { QFShareLib::shareQQNews(link, "T", "D", {}); }, "alertAction0", "resp 0\n"},
        {[&] { QFShareLib::shareQQNews(link, "T", "D", {}); }, "alertAction2", "resp -2\n"},
    };
    // The capture begins once the question is open, so it holds what the answer prints. Just the
    // end is compared, because other lines may come first.
    for (const auto& [share, button, printed] : shares) {
        share();
        settle();
        testing::internal::CaptureStdout();
        phone.click(button);
        settle();
        const QString output = QString::fromStdString(testing::internal::GetCapturedStdout());
        EXPECT_TRUE(output.endsWith(printed)) << output.toStdString() << " for " << printed.toStdString();
    }
    EXPECT_TRUE(outcomes.isEmpty());
    EXPECT_TRUE(usageEvents("cn_account_fail").isEmpty());
    EXPECT_TRUE(usageEvents("overseas_account_fail").isEmpty());
}

TEST_F(SocialLoginTest, AFacebookShareThatCompletesPrintsItsResultsFirst)
{
    launch();
    QFShareLib::shareFacebookLink("https://example.com/a");
    settle();
    testing::internal::CaptureStdout();
    allowStandIn();
    const QStringList lines = QString::fromStdString(testing::internal::GetCapturedStdout()).split('\n');
    ASSERT_GE(lines.size(), 2);
    // The output ends with a line break, so split() leaves an empty last element. The closing line
    // is then the second from the end, and the results have to stand directly before it.
    EXPECT_TRUE(lines[lines.size() - 3].contains("postId")) << lines.join('|').toStdString();
}

// The first login leaves a saved user behind. The capture around the second ends before its
// question is answered, so the user must be printed by then, and just once.
TEST_F(SocialLoginTest, ATwitterLoginForgetsAndPrintsTheSavedUsersFirst)
{
    launch();
    logIn(twitter);
    allowStandIn();
    testing::internal::CaptureStdout();
    logIn(twitter);
    const QString printed = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_TRUE(phone.find("alertAction0")) << "the login asks anew";
    allowStandIn();

    EXPECT_EQ(printed.count("已保存的用户UserID : "), 1) << printed.toStdString();
    EXPECT_EQ(outcomes, QList{true});
}

// Both logins are cancelled, so the lines have to come from sending the requests and not from a
// success.
TEST_F(SocialLoginTest, TheAppleRequestAndTheQQAuthorisationArePrinted)
{
    launch();
    testing::internal::CaptureStdout();
    logIn(appleId);
    cancelStandIn();
    logIn(QQ);
    cancelStandIn();
    const QString printed = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_TRUE(printed.contains("QFAppleIDLoginManager sendAuthRequest\n")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("QQ授权 true\n")) << printed.toStdString();
}
