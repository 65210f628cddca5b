/*
 * Drives the compact login page and its sheet of other ways by widget name, and checks what shows,
 * which results arrive and which usage events are reported. What the phone has decides the page:
 * installSocialApps() brings WeChat and QQ, insertSim() the carrier's one-click login, and with
 * neither the main button leads to the code login. The tests therefore make these calls before
 * they open the page.
 */
#include "ClassicFixture.h"
#include "QFShareLib/Classic/Compact/QFCompactLoginVC.h"
#include "QFShareLib/Classic/Compact/QFCompactSyCenter.h"
#include "QFShareLib/Classic/QFPasswordLessLoginVC.h"
#include "QFShareLib/Login/QFLoginForSyCenter.h"

namespace {

class CompactPagesTest : public ClassicFixture {
protected:
    CompactPagesTest() { beInMainland(); }

    void openPage()
    {
        launch();
        QFShareLib::showCompactLogin(nullptr, true);
        settle();
    }

    // The click doesn't move the clock, so 250 ms have to pass before the sheet is looked at.
    void openSheet()
    {
        phone.click("otherLogin");
        advance(250ms);
    }

    // Keeps the order of the reports. An event without a way adds an empty string and so still
    // shows in a comparison.
    static QStringList ways(const QString& event)
    {
        QStringList found;
        for (const QJsonObject& parameters : usageEvents(event))
            found << parameters["way"].toString();
        return found;
    }
};

} // namespace

TEST_F(CompactPagesTest, WithoutWeChatTheMainButtonLeadsToTheCodeLogin)
{
    openPage();
    phone.clickText("账号密码登录");
    EXPECT_TRUE(phone.top<QFPasswordLessLoginVC>() && phone.find("guestLogin"));
    phone.click("loginBack");

    openSheet();
    EXPECT_FALSE(phone.find("wayQQ"));
    // Two centres that add up to the width of 375 lie equally far from the middle, 187.5.
    EXPECT_NEAR(phone.centerOf(phone.find("wayPhone")).x() + phone.centerOf(phone.find("wayApple")).x(), 375, 3);
    // The top is 812 - 224 - 34 = 554 and the height 272, so the panel ends at 826, 14 below a
    // screen 812 high.
    EXPECT_EQ(phone.find("loginWaysPanel")->geometry(), QRect(0, 812 - 224 - 34, 375, 238 + 34));
    phone.key(Qt::Key_Escape);
    advance(250ms);
    EXPECT_FALSE(phone.find("loginWays"));

    phone.click("compactClose");
    EXPECT_TRUE(isClosed() && results.isEmpty());
}

TEST_F(CompactPagesTest, TheStatementStartsJustAfterItsBoxOnThePageAndTheSheet)
{
    openPage();
    phone.screenshot("compact-statement");
    const auto expectBeside = [this](const QString& box) {
        const QRect checkBox = phone.frameOf(phone.find(box));
        const QRect statement = phone.frameOf(phone.find("statement"));
        // QRect::right() is the last column inside, so + 1 gives the edge, and the statement
        // begins 7 before it.
        EXPECT_EQ(statement.left(), checkBox.right() + 1 - 7) << box.toStdString();
        EXPECT_EQ(statement.height(), 25);
        // Half of the height 25 is 12.5, so the statement's middle sits 12 below the top of the
        // box, give or take 0.5.
        EXPECT_NEAR(statement.top() + 12.5, checkBox.top() + 15 - 3, 0.5);
    };
    expectBeside("compactCheckBox");
    openSheet();
    phone.screenshot("compact-sheet-statement");
    expectBeside("loginWaysCheckBox");
}

TEST_F(CompactPagesTest, WeChatNeedsTheAgreement)
{
    installSocialApps();
    openPage();
    tap("compactLogin");
    phone.screenshot("compact-page");
    EXPECT_TRUE(phone.shows("请勾选服务协议") && phone.top<QFCompactLoginVC>());

    phone.click("compactCheckBox");
    tap("compactLogin");
    allowStandIn();
    expectSignedIn("cn_account_success", " WeChat", "WeChat");
    // Two taps leave one entry: the one refused for want of agreement isn't counted.
    EXPECT_EQ(ways("Click_Loginpage"), QStringList{"_WeChat_"});
}

TEST_F(CompactPagesTest, TheSheetHasItsOwnAgreementAndAFailureClosesThePage)
{
    installSocialApps();
    openPage();
    phone.click("compactCheckBox");
    openSheet();
    // The box ticked on the page doesn't count for the sheet.
    tap("wayQQ");
    phone.screenshot("compact-sheet");
    EXPECT_TRUE(says("key_check_privacypolicy"));

    phone.click("loginWaysCheckBox");
    tap("wayQQ");
    cancelStandIn();
    EXPECT_TRUE(isClosed());
    ASSERT_EQ(results.size(), 1);
    EXPECT_FALSE(results[0].isSuccess);
    // Both events together hold a single entry, so neither tap on QQ is reported as a way of its
    // own.
    EXPECT_EQ(ways("Click_Loginpage") + ways("Click_Otherloginpages"), QStringList{"_Other_"});
}

TEST_F(CompactPagesTest, OneClickLogsInWithoutLoggingTheCarriersToken)
{
    insertSim();
    openPage();
    tap("carrierLogin");
    phone.screenshot("compact-one-click");
    EXPECT_TRUE(phone.shows("请勾选服务协议") && requests().isEmpty());

    phone.click("carrierCheckBox");
    tap("carrierLogin");
    expectSignedIn("cn_account_success", "quickLogin", "quickLogin");
    EXPECT_EQ(sentBody()["account"], "matte_craft_ios");
    EXPECT_EQ(ways("Click_Loginpage"), QStringList{"_Oneclick_"});
    EXPECT_FALSE(phone.find("waitNotice"));
    EXPECT_FALSE(logText().contains(sentBody()["token"].toString()));
}

TEST_F(CompactPagesTest, AnUnreadableOneClickReplyIsAFailure)
{
    insertSim();
    openPage();
    // The status says success, but user is a number where an object belongs, so no session can be
    // read from it.
    script("login$", Script::body(R"({"status": 200, "data": {"user": 1}})"));
    phone.click("carrierCheckBox");
    tap("carrierLogin");
    ASSERT_EQ(results.size(), 1);
    EXPECT_FALSE(results[0].isSuccess);
    EXPECT_TRUE(usageEvents("cn_account_success").isEmpty());
}

TEST_F(CompactPagesTest, AOneClickRefusalIsToldByItsStatusOrMinusOne)
{
    insertSim();
    launch();
    // A missing or null status is reported as -1. The text "200" isn't the number 200, so that
    // login fails and is reported with the code 200.
    const struct {
        QByteArray reply;
        QString code;
    } refusals[] = {
        {R"({"message": "no status"})", "-1"},
        {R"({"status": null})", "-1"},
        {R"({"status": -205})", "-205"},
        {R"({"status": "200"})", "200"},
    };
    for (const auto& [reply, code] : refusals) {
        SCOPED_TRACE(reply.toStdString());
        // The script answers one login, and takeLast() empties the results again, so a round can't
        // pass on what the one before it left.
        script("login$", Script::body(reply), 1);
        // The carrier's page closes once it has handed over its token.
        QFShareLib::showCompactLogin(nullptr, true);
        settle();
        phone.click("carrierCheckBox");
        tap("carrierLogin");
        ASSERT_FALSE(results.isEmpty());
        EXPECT_FALSE(results.takeLast().isSuccess);
        EXPECT_EQ(usageEvents("cn_account_fail").last()["code"].toString(), code);
        EXPECT_TRUE(logText().contains("返回的错误码 " + code));
        runFor(3s);
    }
    EXPECT_TRUE(usageEvents("cn_account_success").isEmpty());
}

TEST_F(CompactPagesTest, TheOneClickPageOffersTheOtherWays)
{
    insertSim();
    installSocialApps();
    openPage();
    phone.screenshot("compact-one-click");
    // The SDK's own back button lies under the page's close button.
    const auto* back = phone.window().findChild<Button*>("carrierClose");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->look().image.deviceIndependentSize(), QSizeF(14, 14));
    EXPECT_EQ(back->look().image.devicePixelRatio(), 2);
    phone.click("carrierCheckBox");
    phone.click("compactClose");
    EXPECT_TRUE(isClosed() && results.isEmpty());

    // The agreement of the last opening does not count.
    QFShareLib::showCompactLogin(nullptr, true);
    tap("compactLogin");
    EXPECT_TRUE(phone.shows("请勾选服务协议"));

    openSheet();
    // The phone way opens without the sheet's agreement. Going back returns to the sheet, where
    // the box is ticked for Apple.
    phone.click("wayPhone");
    EXPECT_TRUE(phone.top<QFPasswordLessLoginVC>());
    phone.click("loginBack");
    phone.click("loginWaysCheckBox");
    tap("wayApple");
    allowStandIn();
    expectSignedIn("cn_account_success", "Apple", "Apple");
    // The extra parentheses keep the macro from splitting the list at its comma.
    EXPECT_EQ(ways("Click_Otherloginpages"), (QStringList{"_PhoneNumber_", "_AppleID_"}));
}

TEST_F(CompactPagesTest, BothOneClickPagesHoldTheOneSettingsObject)
{
    QFCompactSyCenter& compact = QFCompactSyCenter::shared();
    launch();
    ASSERT_TRUE(QFLoginForSyCenter::shared().configMaker);
    EXPECT_EQ(compact.configMaker, QFLoginForSyCenter::shared().configMaker);

    // A later syConfig must not leave either page with a copy of its own. The two writes, one
    // through syConfig and one through the compact page, are therefore both read back through the
    // other holder.
    QFShareLibConfigMaker::shared().syConfig([](QFSYConfigMaker& carrier) { carrier.accountID = "another"; });
    EXPECT_EQ(compact.configMaker, QFLoginForSyCenter::shared().configMaker);
    compact.configMaker->appID = "changed";
    EXPECT_EQ(QFLoginForSyCenter::shared().configMaker->appID, "changed");
    EXPECT_EQ(QFLoginForSyCenter::shared().configMaker->accountID, "another");
}
