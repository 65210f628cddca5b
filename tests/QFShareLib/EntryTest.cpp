#include "Platform/Core/Reachability.h"
#include "Platform/Sdk/Login/CarrierSdk.h"
#include "QFShareLib/Account/QFShareCenterApi.h"
#include "QFShareLib/Login/LoginScreens.h"
#include "support/FakeWebEngine.h"
#include "support/Login/LoginFixture.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

/// Stands empty screens in for the real ones, each named after what it was made from.
class EntryTest : public LoginFixture {
protected:
    EntryTest()
    {
        const auto classic = [](const QString& name) {
            return [name](const ClassicLogin& login) {
                return screenNamed(
                    name + guestWord(login.needTouristLogin) +
                    (login.lastAccount ? ' ' + rawValue(login.lastLoginType) + ' ' + *login.lastAccount : QString()));
            };
        };
        LoginScreens::installed() = {
            classic("code"),
            classic("password"),
            classic("overseas"),
            [](bool guest, bool jump) { return screenNamed("CN pane" + guestWord(guest) + (jump ? " jump" : "")); },
            [](bool guest) { return screenNamed("overseas pane" + guestWord(guest)); },
            [] { return screenNamed("compact"); },
            [](Screen* presenter) { presenter->present(screenNamed("compact one-click")); }};
    }

    static QString guestWord(bool needTouristLogin) { return needTouristLogin ? " guest" : ""; }

    static std::unique_ptr<Screen> screenNamed(const QString& name)
    {
        return std::unique_ptr<Screen>(named(new Screen, name));
    }

    /// Describes what has been presented, with a stack in brackets, and dismisses it.
    QString takePresented()
    {
        phone.top();
        Screen* presented = phone.window().rootScreen()->presentedScreen();
        if (!presented)
            return {};
        QString description = presented->objectName();
        if (const auto* stack = dynamic_cast<QFBaseLoginNavigationController*>(presented)) {
            for (const Screen* screen : stack->screens())
                description += '[' + screen->objectName() + ']';
        }
        presented->dismiss(Animated::no);
        return description;
    }
};

class CarrierTest : public EntryTest {
protected:
    void openPage()
    {
        beInMainland();
        insertSim();
        launch();
        QFShareLib::customUI([](QFShareLibUIMaker& maker) {
            maker.syUIConfig([](QFUISyMaker& page) { page.loginImageName = "toplogo"; });
        });
        QFShareLib::showLogin(phone.top(), true);
        settle();
    }

    void confirm()
    {
        phone.click("carrierCheckBox");
        phone.clickText("本机号码一键登录");
        settle();
    }
};

} // namespace

TEST_F(EntryTest, TheRegionAndTheSystemChooseTheScreen)
{
    launch();
    const QList<std::tuple<QString, QString, QString, QString>> cases = {
        {"US", "17.0", "overseas pane guest", "overseas pane"},
        {"US", "12.4", "[overseas guest]", "[overseas]"},
        {"CN", "13.0", "CN pane guest", "[compact]"},
        {"CN", "12.4", "[code guest]", "[compact]"}};
    for (const auto& [region, version, regular, compact] : cases) {
        QFCommonTools::setServiceRegion(region);
        Settings::set("device/system_version", version);
        hub().setUserContent(QFUserContent{"token"});
        QFShareLib::showLogin(nullptr, true);
        EXPECT_EQ(takePresented(), regular);
        EXPECT_FALSE(hub().userContent() || QFShareNetTools::shared().apiToken);
        QFShareLib::showCompactLogin(nullptr, false);
        EXPECT_EQ(takePresented(), compact);
    }
    hub().isPhoneCard = true;
    QFShareLib::showCompactLogin(nullptr, false);
    EXPECT_EQ(takePresented(), "compact one-click");
}

TEST_F(EntryTest, TheLastWayChoosesTheClassicScreenAndItsAccount)
{
    launch();
    const QList<std::tuple<QString, QString, QString, QString>> cases = {
        {"CN", "pwd", "138", "[code guest pwd 138][password guest pwd 138]"},
        {"CN", "nonsense", "", "[code guest pwd a@b][password guest pwd a@b]"},
        {"CN", "emailCode", "138", "[code guest emailCode a@b]"},
        {"US", "pwd", "", "[overseas guest pwd a@b]"},
        {"US", "phoneCode", "138", "[overseas guest phoneCode 138]"},
        {"CN", "Twitter", "138", ""},
        {"CN", "QQ", "138", ""},
        {"CN", "quickLogin", "138", ""}};
    for (const auto& [region, type, telephone, expected] : cases) {
        QFCommonTools::setServiceRegion(region);
        QFShareLib::loginWithLastType(type, telephone, "a@b", phone.top());
        EXPECT_EQ(takePresented(), expected);
    }
    settle();
    EXPECT_TRUE(results.isEmpty());
}

TEST_F(EntryTest, ASocialLastWayReportsToTheCallbackThatIsSetAfterwards)
{
    launch();
    const QFShareLib::LoginResultCallback callback = std::exchange(QFShareLib::loginResultCallback, {});
    QFShareLib::loginWithLastType("WeChat", {}, {}, phone.top());
    QFShareLib::loginResultCallback = callback;
    settle();
    QFShareLib::loginWithLastType("Google", {}, {}, phone.top());
    allowStandIn();

    ASSERT_EQ(results.size(), 2);
    EXPECT_FALSE(results[0].isSuccess) << "WeChat is not installed";
    EXPECT_TRUE(results[1].isSuccess && results[1].content->user);
}

TEST_F(EntryTest, AGuestLoginGivesASessionOrANotice)
{
    launch();
    const struct {
        Script script;
        QString says;
    } failures[] = {
        {Script::fail(), "The server answered with status 500."},
        {Script::body(R"({"status": 200})"), "Login failed"},
    };
    for (const auto& [failure, says] : failures) {
        script("login$", failure, 1);
        QFShareLib::loginWithLastType("tourist", {}, {}, phone.top());
        settle();
        EXPECT_TRUE(phone.shows(says)) << phone.texts().join(" | ").toStdString();
        advance(2200ms);
        EXPECT_FALSE(phone.shows(says));
    }
    QFShareLib::loginWithLastType("tourist", {}, {}, phone.top());
    settle();

    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].isSuccess && results[0].content->device_id);
    EXPECT_EQ(lastLoginType(), std::nullopt);
}

TEST_F(EntryTest, InstallingAThemeResetsWhatItDoesNotSet)
{
    QFUISyMaker::install([](QFUISyMaker& page) { page.phoneNumberColor = Qt::red; });
    QFShareLibUIMaker::shared().syUIConfig([](QFUISyMaker& page) { page.loginImageName = "toplogo"; });

    EXPECT_EQ(QFShareLibUI::shared().syUIMaker.phoneNumberColor, QColor(0x333333));
    EXPECT_EQ(QFShareLibUI::shared().syUIMaker.loginImageName, "toplogo");
}

TEST_F(CarrierTest, ConfirmingNeedsTheBoxAndThenGivesASession)
{
    openPage();
    EXPECT_TRUE(phone.shows("138****8000"));
    EXPECT_EQ(phone.find("carrierLogin")->geometry(), QRect(16, 394, 343, 48));
    phone.clickText("本机号码一键登录");
    settle();
    EXPECT_TRUE(phone.shows("请勾选服务协议"));
    EXPECT_TRUE(requests().isEmpty());
    phone.screenshot("carrier-page");
    // The tip hides neither the number that is to be confirmed nor the button.
    const QRect tip = phone.frameOf(phone.find("tipNotice"));
    for (const QLabel* label : phone.window().findChildren<QLabel*>()) {
        if (label->text() == "138****8000") {
            EXPECT_FALSE(tip.intersects(phone.frameOf(label)));
        }
    }
    EXPECT_FALSE(tip.intersects(phone.frameOf(phone.find("carrierLogin"))));
    // No line of the statement holds only the tail of a name.
    const auto* statement = phone.find<QLabel>("carrierStatement");
    QTextDocument text;
    text.setDefaultFont(statement->font());
    text.setDocumentMargin(0);
    text.setHtml(statement->text());
    text.setTextWidth(statement->contentsRect().width());
    ASSERT_GT(text.size().height(), 0); // lays the text out
    const QTextLayout* lines = text.firstBlock().layout();
    ASSERT_GE(lines->lineCount(), 2);
    const QTextLine last = lines->lineAt(lines->lineCount() - 1);
    EXPECT_GT(last.textLength(), 2) << text.toPlainText().mid(last.textStart()).toStdString();

    confirm();
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].isSuccess);
    EXPECT_EQ(results[0].content->user->telephone, "13800138000");
    EXPECT_EQ(sentBody()["type"], 24);
    EXPECT_EQ(sentBody()["account"], "matte_craft_ios");
    EXPECT_EQ(lastLoginType(), "quickLogin");
    EXPECT_EQ(usageEvents("cn_account_success"),
              QList<QJsonObject>({{{"method", "quickLogin"}, {"isFirstRegister", true}}}));
    EXPECT_FALSE((logText() + logText("NetLog")).contains(sentBody()["token"].toString()));
    EXPECT_EQ(phone.top(), phone.window().rootScreen());
}

TEST_F(CarrierTest, AnUnreadableReplyIsAFailureThatLeavesTheSession)
{
    openPage();
    hub().setUserContent(QFUserContent{"earlier"});
    script("login$", Script::body(R"({"status": 200, "data": {"device_id": "x"}})"));
    confirm();

    ASSERT_EQ(results.size(), 1);
    EXPECT_FALSE(results[0].isSuccess);
    EXPECT_EQ(hub().userContent()->api_token, "earlier");
    EXPECT_TRUE(usageEvents("cn_account_success").isEmpty());
    EXPECT_TRUE(phone.shows("登录失败"));
}

TEST_F(CarrierTest, OnlyLeavingThePageReportsAFailureOfTheSdk)
{
    Settings::set("device/height", "667");
    openPage();
    phone.click("carrierLogin");
    phone.screenshot("carrier-page-short");
    Reachability::shared().simulate(Reachability::Status::notReachable);
    confirm();
    EXPECT_TRUE(results.isEmpty());

    phone.click("carrierClose");
    ASSERT_EQ(results.size(), 1);
    EXPECT_FALSE(results[0].isSuccess || results[0].content);
    EXPECT_EQ(usageEvents("cn_account_fail").size(), 2);
    EXPECT_EQ(usageEvents("cn_account_fail").last()["code"], "1011");
    EXPECT_FALSE(phone.find("tipNotice"));
    EXPECT_EQ(phone.top(), phone.window().rootScreen());
}

TEST_F(CarrierTest, OtherWaysOpenOverThePageAndCloseWithIt)
{
    openPage();
    phone.clickText("其他方式登录");
    EXPECT_EQ(phone.top()->objectName(), "CN pane guest jump");
    EXPECT_TRUE(CarrierSdk::shared().isAuthorizationPage(phone.top()->presentingScreen()));

    CarrierSdk::shared().closePage();
    EXPECT_EQ(phone.top(), phone.window().rootScreen());
    EXPECT_TRUE(results.isEmpty());
}

TEST_F(CarrierTest, APageThatCannotOpenLeadsToTheOtherWays)
{
    beInMainland();
    launch();
    EXPECT_FALSE(hub().isPhoneCard);
    hub().isPhoneCard = true;
    QFShareLib::showLogin(phone.top(), false);
    settle();
    EXPECT_EQ(takePresented(), "CN pane jump");
}

TEST_F(CarrierTest, TheStatementOpensTheTerms)
{
    openPage();
    phone.clickAt(phone.find("carrierStatement")->geometry().topLeft() + QPoint(100, 8));
    EXPECT_EQ(phone.top()->objectName(), "browserSheet");
    EXPECT_EQ(FakeWebEngine::latest()->loads, QList{QUrl(service().url("/terms?isapp=1"))});
}
