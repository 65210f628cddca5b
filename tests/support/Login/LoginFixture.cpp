/*
 * Drives the login component through a phone window and reads back what the service, the usage log
 * and the result callback got. Device settings are plain key-value writes, and nothing reads them
 * before `launch`, which runs the base set-up, shows a screen, hooks up the callback and only then
 * configures the platforms. From there on, tests click and type through `phone`, let requests
 * finish with `settle`, and check `results`, which the callback fills.
 */
#include "support/Login/LoginFixture.h"

#include "LocalService/VerificationCodes.h"
#include "Platform/Core/OpenUrl.h"
#include "Platform/Core/UserDefaults.h"
#include "QFProductInit/QFProductInit.h"
#include "QFShareLib/Kit/LinkTextView.h"
#include "QFShareLib/Kit/LoginHelpers.h"

LoginFixture::~LoginFixture()
{
    // The callback captures this fixture but is stored outside it. Emptying it keeps a late report
    // from writing into `results` after the fixture is gone.
    QFShareLib::loginResultCallback = {};
}

void LoginFixture::beInMainland(const QString& locale)
{
    Settings::set("device/locale", locale);
    Settings::set("device/region", "CN");
}

void LoginFixture::insertSim()
{
    Settings::set("device/sim_country", "cn");
}

void LoginFixture::installSocialApps()
{
    Settings::set("device/installed_apps", "weixin,dingtalk,mqq");
}

void LoginFixture::launch(const Filler<QFShareLibConfigMaker>& configure)
{
    // `SetUp` is overridden to do nothing, so the base set-up runs here, after the test has
    // described the device.
    ToolsFixture::SetUp();
    QFProductInit::setup(QFCommonTools::productID());
    phone.showRoot(std::make_unique<Screen>());
    OpenUrl::setReceiver([](const QUrl& url) { return QFShareLib::openURLWithOptions(url); });
    QFShareLib::loginResultCallback = [this](bool isSuccess, const std::optional<QFUserContent>& content) {
        results.append({isSuccess, content});
    };
    QFShareLib::config(configure);
    // Settling comes first, because a start-up request still under way would otherwise be recorded
    // after the list was emptied.
    settle();
    scripting().forgetRequests();
}

void LoginFixture::configureAllPlatforms(QFShareLibConfigMaker& maker)
{
    maker.weChatConfig([](auto& weChat) { weChat.appID = "wechat-id"; });
    maker.dtConfig([](auto& dingTalk) { dingTalk.appID = "dingtalk-id"; });
    maker.qqConfig([](auto& qq) { qq.appID = "10123"; });
    maker.facebookConfig([](auto& facebook) { facebook.appID = "facebook-id"; });
    maker.googleConfig([](auto& google) { google.appID = "google-id"; });
    maker.twitterConfig([](auto& twitter) {
        twitter.appID = "twitter-id";
        twitter.appSecret = "twitter-secret";
    });
    maker.syConfig([](auto& carrier) {
        carrier.appID = "carrier-id";
        carrier.accountID = "matte_craft_ios";
    });
}

std::optional<QString> LoginFixture::lastLoginType()
{
    return UserDefaults::shared().text(kUserLoginType);
}

qint64 LoginFixture::addAccount(const QString& address, const QString& password)
{
    // The address picks the field: one with an "@" becomes the e-mail, anything else the
    // telephone.
    LocalService::Users::Profile profile{.nickname = "Ada"};
    (address.contains('@') ? profile.email : profile.telephone) = address;
    LocalService::Users users(service());
    const qint64 id = users.create(profile);
    if (!password.isEmpty())
        users.setPassword(id, password);
    return id;
}

QString LoginFixture::sentCode(const QString& address)
{
    // The code is read straight from the database, so the request that makes it must have been
    // handled before.
    settle();
    const QString code = LocalService::VerificationCodes(service().database()).pending(address);
    EXPECT_FALSE(code.isEmpty()) << "No code was sent to " << address.toStdString();
    return code;
}

QJsonObject LoginFixture::sentBody(const QString& pattern) const
{
    QJsonObject body = lastRequest(pattern).json();
    // Removing a key that is absent does nothing, so a body without these passes through
    // unchanged.
    for (const char* common : {"language", "product_id", "device_hash"})
        body.remove(common);
    return body;
}

void LoginFixture::answerStandIn(const QString& button)
{
    phone.click(button);
    settle();
}

void LoginFixture::clickLink(const QString& viewName, const QString& text)
{
    auto* view = phone.find<LinkTextView>(viewName);
    ASSERT_TRUE(view && view->text().contains(text));
    QTextCursor cursor(view->document());
    // One past the first letter, so that the click lands inside the words and not on their edge.
    // With "Terms" at 11, the cursor stands at 12.
    cursor.setPosition(view->text().indexOf(text) + 1);
    phone.clickAt(view->viewport()->mapTo(&phone.window(), view->cursorRect(cursor).center()));
}

void LoginFixture::enterCodeFor(const QString& account)
{
    phone.type("account", account);
    phone.click("sendCode");
    phone.type("code", sentCode(account));
}

void LoginFixture::answerWith(const QString& pattern, int status)
{
    // The status is a field of the JSON body: 422 gives `{"status": 422}`.
    script(pattern, Script::body(R"({"status": )" + QByteArray::number(status) + '}'));
}

bool LoginFixture::says(const QString& key)
{
    return phone.shows(loginText(key));
}

void LoginFixture::expectSignedIn(const QString& event, const QString& method, const QString& lastType)
{
    EXPECT_EQ(phone.top(), phone.window().rootScreen());
    // Fatal, because the next line reads the first result. A second report fails here as well.
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].isSuccess && results[0].content && results[0].content->api_token);
    ASSERT_FALSE(usageEvents(event).isEmpty());
    EXPECT_EQ(usageEvents(event).last()["method"], method);
    EXPECT_EQ(lastLoginType(), lastType);
}
