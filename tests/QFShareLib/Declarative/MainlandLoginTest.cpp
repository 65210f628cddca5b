/*
 * Walks the mainland login from the opened form to the result handed to the app: by code,
 * password, guest card, social account and the binding of a number that can follow one. The tests
 * drive widgets by name, script or stop the service, then compare the request body, the text on
 * screen and the final result with its usage event. The constructor puts the device in the
 * mainland before openLogin() launches, because the form depends on it. A result is expected only
 * once a login succeeds or the form is closed.
 */
#include "DeclarativeFixture.h"
#include "Platform/UI/Lists.h"

#include <QStyleHints>

namespace {

constexpr char kSuccess[] = "cn_account_success";
constexpr char kNumber[] = "13800138000";
constexpr char kUnreachable[] = "无法连接服务器，请检查网络后重试。";

class MainlandLogin : public DeclarativeFixture {
protected:
    MainlandLogin()
    {
        beInMainland();
        installSocialApps();
    }

    // Leaves the binding page open after a WeChat login. The session is already stored in the hub
    // at this point, but no result has been reported, and what happens next on the page decides
    // it.
    void reachBinding()
    {
        openLogin();
        // Set before the social login, which then goes on to the binding page instead of ending.
        QFShareLibUIMaker::shared().hasBindingPhoneOrEmail = true;
        phone.click("agreement");
        phone.click("social_wechat");
        allowStandIn();
        EXPECT_EQ(textOf("loginTitle"), loginText("key_binding_phone"));
        EXPECT_TRUE(results.isEmpty());
    }
};

TEST_F(MainlandLogin, SignsInWithACode)
{
    openLogin();
    phone.screenshot("login-mainland");
    // Ten digits leave the button disabled; the key adds the eleventh, giving 13800138000.
    phone.type("account", "1380013800");
    EXPECT_FALSE(isEnabled("sendCode"));
    phone.key(Qt::Key_0);
    tap("sendCode");
    EXPECT_EQ(sentBody("captcha$"), QJsonObject({{"telephone", kNumber}, {"country_code", "86"}, {"scene", "login"}}));
    EXPECT_EQ(textOf("sendCode"), "59s");
    EXPECT_TRUE(phone.find("code")->hasFocus());
    phone.screenshot("login-code-sent");

    const QString code = sentCode(kNumber);
    // Two digits too many are typed, yet the request below carries the code alone, so the field
    // cuts the excess.
    phone.type("code", code + "99");
    phone.click("agreement");
    tap("submit");
    EXPECT_EQ(sentBody(),
              QJsonObject(
                  {{"type", 1}, {"region", "CN"}, {"country_code", "86"}, {"telephone", kNumber}, {"captcha", code}}));
    expectSignedIn(kSuccess, "VerificationCode", "phoneCode");
}

TEST_F(MainlandLogin, TheNumberAndTheCodeHaveABlueCaretThatBlinks)
{
    openLogin();
    const auto caretPixels = [&](QWidget* field) {
        const QImage shown = phone.screenshot().copy(phone.frameOf(field));
        int count = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x)
                count += shown.pixelColor(x, y) == QColor(62, 132, 249);
        }
        return count;
    };
    for (const char* name : {"account", "code"}) {
        QWidget* field = phone.find(name);
        phone.click(field);
        ASSERT_TRUE(field->hasFocus()) << name;
        phone.type(name, "1");
        EXPECT_GT(caretPixels(field), 10) << name;
        // cursorFlashTime() covers one shown and one hidden phase, so half of it later the caret
        // is gone. At 1000 ms that is 500 ms.
        advance(Duration(QGuiApplication::styleHints()->cursorFlashTime() / 2));
        EXPECT_EQ(caretPixels(field), 0) << name;
    }
}

TEST_F(MainlandLogin, ANumberEmptiedByHandLeavesTheCodeButtonAsItWasAndItsClearButtonDisablesIt)
{
    const auto expectFollowsTheNumber = [&](const char* screen) {
        phone.type("account", kNumber);
        EXPECT_TRUE(isEnabled("sendCode")) << screen;
        phone.key(Qt::Key_A, Qt::ControlModifier);
        phone.key(Qt::Key_Delete);
        ASSERT_TRUE(phone.find<QLineEdit>("account")->text().isEmpty()) << screen;
        EXPECT_TRUE(isEnabled("sendCode")) << screen << ": emptied by hand";
        phone.type("account", kNumber);
        phone.click("accountClear");
        ASSERT_TRUE(phone.find<QLineEdit>("account")->text().isEmpty()) << screen;
        EXPECT_FALSE(isEnabled("sendCode")) << screen << ": cleared";
    };
    openLogin();
    expectFollowsTheNumber("code login");
    phone.top()->dismiss();
    settle();
    ASSERT_NO_FATAL_FAILURE(reachBinding());
    expectFollowsTheNumber("binding");
}

TEST_F(MainlandLogin, WithTheServiceDownACodeRequestAndALoginSaySo)
{
    openLogin();
    phone.type("account", kNumber);
    stopService();
    tap("sendCode");
    runFor(1s);
    EXPECT_TRUE(phone.shows(kUnreachable)) << phone.texts().join(" | ").toStdString();
    // A failed request leaves no countdown, so the caption is back to its first wording.
    EXPECT_EQ(textOf("sendCode"), loginText("key_login_getcode"));

    // A message stays for two seconds; waiting them out keeps the first one from satisfying the
    // check after the login.
    advance(2s);
    phone.type("code", "123456");
    phone.click("agreement");
    tap("submit");
    runFor(1s);
    EXPECT_TRUE(phone.shows(kUnreachable)) << phone.texts().join(" | ").toStdString();
    // Only the login counts as a failure here; the code request that failed before it adds no
    // event.
    EXPECT_EQ(usageEvents("cn_account_fail").size(), 1);
    phone.screenshot("login-mainland-down");
}

TEST_F(MainlandLogin, TheSendButtonFollowsTheNumber)
{
    openLogin();
    // Eleven digits enable the button, but the number is refused on the tap, before a request is
    // made.
    phone.type("account", "12000000000");
    tap("sendCode");
    EXPECT_TRUE(says("key_alert_invalidTelephone"));
    EXPECT_TRUE(requests().isEmpty());

    answerWith("captcha$", 200);
    phone.type("account", kNumber);
    tap("sendCode");
    // The count shows 59s right after a send, so 59 seconds later the button sends again and makes
    // the second request.
    advance(59s);
    tap("sendCode");
    EXPECT_EQ(requests().size(), 2);
    phone.click("accountClear");
    EXPECT_EQ(textOf("sendCode"), loginText("key_login_getcode"));
    EXPECT_FALSE(isEnabled("sendCode"));
}

TEST_F(MainlandLogin, ChecksThePasswordAndStartsEachPaneAfresh)
{
    openLogin();
    addAccount(kNumber, "secret1");
    phone.type("account", kNumber);
    phone.click("agreement");
    phone.click("passwordLogin");
    // The consent given on the code pane does not carry over, so it is given again here; a carried
    // tick would be removed by this click.
    phone.click("agreement");
    // Passwords of 6 to 20 characters are sent, and the service rejects these as wrong. 5 and 21
    // are stopped in the form, so the request count, cleared in each pass, stays at 0.
    for (const int length : {5, 21, 6, 20}) {
        const bool isSent = length == 6 || length == 20;
        scripting().forgetRequests();
        submit(kNumber, QString(length, 'x'));
        EXPECT_EQ(requests().size(), isSent);
        EXPECT_TRUE(says(isSent ? "key_alert_passwordError" : "ket_login_passwordCount")) << length;
        EXPECT_EQ(textOf("password").size(), length);
    }
    phone.screenshot("login-password");

    phone.click("codeLogin");
    EXPECT_EQ(textOf("account"), "");
    EXPECT_FALSE(phone.find<Button>("agreement")->isChecked());

    phone.click("passwordLogin");
    phone.click("agreement");
    submit(kNumber, "secret1");
    expectSignedIn(kSuccess, "password", "pwd");
}

TEST_F(MainlandLogin, PicksACountry)
{
    // Keeps the mainland region but switches the names to English, so that the row to pick reads
    // Japan +81.
    beInMainland("en-CN");
    openLogin();
    phone.click("callingCode");
    auto* list = phone.find<ListView>("countries");
    const int china = *selectedCountryCodeIndex();
    EXPECT_EQ(list->visibleItems().first(), china);
    EXPECT_EQ(list->cellAt(china)->findChild<Label*>()->textColor(), QColor(0x4A88FF));
    EXPECT_EQ(phone.findAll("countryTick").size(), 1);
    phone.screenshot("login-countries");
    const QRect bar = phone.frameOf(phone.find("searchBar"));
    const QRect icon = phone.frameOf(phone.find("searchIcon"));
    EXPECT_EQ(icon.left() - bar.left(), 8);
    // QRect::right() is the last column inside the rectangle, hence the extra 1: an icon at 20 and
    // 16 wide ends at 35, and a field at 43 leaves 43 - 35 - 1 = 7.
    EXPECT_EQ(phone.frameOf(phone.find("searchField")).left() - icon.right() - 1, 7);
    phone.type("searchField", "81");
    const qsizetype matches = list->visibleItems().size();
    phone.key(Qt::Key_Return);
    EXPECT_EQ(textOf("searchField"), "81");
    EXPECT_TRUE(phone.find("searchField")->hasFocus());
    EXPECT_EQ(list->visibleItems().size(), matches);
    phone.click("closePicker");
    EXPECT_EQ(textOf("callingCode"), "+86");

    phone.click("callingCode");
    phone.type("searchField", "81");
    phone.clickText("Japan +81");
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(textOf("callingCode"), "+81");
    // Six digits suffice under +81, where +86 wanted eleven.
    phone.type("account", "123456");
    EXPECT_TRUE(isEnabled("sendCode"));
    // But in the mainland only a mainland mobile number is taken, whatever the calling code.
    tap("sendCode");
    EXPECT_TRUE(says("key_alert_invalidTelephone"));
    EXPECT_TRUE(requests().isEmpty());
}

TEST_F(MainlandLogin, ACountrySearchThatFindsNothingSaysSoInTheInterfacesLanguage)
{
    openLogin();
    phone.click("callingCode");
    phone.type("searchField", "Macau");
    phone.screenshot("login-countries-no-match-zh");
    EXPECT_TRUE(phone.find<ListView>("countries")->visibleItems().isEmpty());
    ASSERT_TRUE(phone.find("noCountry"));
    EXPECT_EQ(textOf("noCountry"), "没有与“Macau”相符的国家或地区\n请换个写法，或搜索区号");
    phone.type("searchField", "");
    EXPECT_FALSE(phone.find("noCountry"));
    EXPECT_FALSE(phone.find<ListView>("countries")->visibleItems().isEmpty());
}

TEST_F(MainlandLogin, AFailedGuestLoginSaysWhyInTheInterfacesLanguage)
{
    openLogin();
    // Without the countdown the guest card can be continued at once.
    QFShareLibUIMaker::shared().isTouristTimeCountDown = false;
    phone.click("agreement");
    // Three layers can fail: the service's own status in a reply, the HTTP status, and the
    // connection. For -202 the page is expected to use its own Chinese wording in place of the
    // service's Blocked.
    const struct {
        Script script;
        QString says;
    } failures[] = {
        {Script::reply(Reply::failure(-202, "Blocked")), "该账号已被禁用"},
        {Script::fail(500), "服务器返回了状态码 500。"},
        {Script::drop(), "无法连接服务器，请检查网络后重试。"},
    };
    for (const auto& [script, says] : failures) {
        // The loop variable hides the fixture's script(), so this-> is needed to reach it. The
        // limit of 1 leaves the last guest login, after the loop, to the normal service.
        this->script("login$", script, 1);
        phone.click("guestLogin");
        phone.screenshot("login-guest-mainland");
        tap("guestCardContinue");
        EXPECT_TRUE(isOpen() && results.isEmpty());
        EXPECT_FALSE(phone.find("hudLoading"));
        EXPECT_TRUE(phone.shows(says)) << phone.texts().join(" | ").toStdString();
        phone.screenshot("login-guest-mainland-failed");
        advance(2s);
    }

    phone.click("guestLogin");
    tap("guestCardContinue");
    expectSignedIn(kSuccess, "tourist", "tourist");
}

TEST_F(MainlandLogin, TheSocialRowAndTheGuestLinkAreThirtyApartWithoutANotchToo)
{
    Settings::set("device/height", "667");
    openLogin();
    phone.screenshot("login-mainland-small");
    const QRect row = phone.frameOf(phone.find("social_wechat")->parentWidget());
    EXPECT_EQ(phone.frameOf(phone.find("guestLogin")).top() - row.bottom() - 1, 30);
}

TEST_F(MainlandLogin, TheTipPointsAtTheCheckBoxAndTheStatementFollowsIt)
{
    openLogin();
    // Without the agreement this tap brings up the privacy tip rather than a login.
    phone.click("social_wechat");
    phone.screenshot("login-privacy-tip");
    const QWidget* row = phone.find("privacyTip")->parentWidget();
    const int left = phone.frameOf(row).left();
    EXPECT_EQ(phone.frameOf(phone.find("privacyTipArrow")).left() - left, 19);
    EXPECT_EQ(phone.frameOf(phone.find("statement")).left() - left, 35);
    EXPECT_EQ(phone.frameOf(phone.find("agreement")).left() + 7 - left, 16);
}

TEST_F(MainlandLogin, OnAWidePhoneTheRowsKeepTheirPoints)
{
    Settings::set("device/width", "414");
    Settings::set("device/height", "896");
    openLogin();
    ASSERT_EQ(phone.window().width(), 414);
    const QRect social = phone.frameOf(phone.find("social_wechat")->parentWidget());
    EXPECT_EQ(phone.frameOf(phone.find("guestLogin")).top() - social.bottom() - 1, 30);

    phone.click("social_wechat");
    phone.screenshot("login-privacy-tip-414");
    const int left = phone.frameOf(phone.find("privacyTip")->parentWidget()).left();
    EXPECT_EQ(phone.frameOf(phone.find("privacyTipArrow")).left() - left, 19);
    EXPECT_EQ(phone.frameOf(phone.find("statement")).left() - left, 35);

    phone.click("callingCode");
    const QRect icon = phone.frameOf(phone.find("searchIcon"));
    EXPECT_EQ(icon.left() - phone.frameOf(phone.find("searchBar")).left(), 8);
    EXPECT_EQ(phone.frameOf(phone.find("searchField")).left() - icon.right() - 1, 7);
}

TEST_F(MainlandLogin, BindsANumberAfterASocialLogin)
{
    reachBinding();
    phone.screenshot("login-binding");
    const auto token = hub().userContent()->api_token;
    // One refusal only: the next code request, made by enterCodeFor(), reaches the normal service.
    script("captcha$", Script::body(R"({"status": -206})"), 1);
    phone.type("account", kNumber);
    tap("sendCode");
    EXPECT_TRUE(says("key_error_alreadyPhoneBoundAnotherUser"));

    enterCodeFor(kNumber);
    tap("submit");
    // The binding sends the calling code with its plus, whereas the code request of a login sends
    // 86 without it.
    EXPECT_EQ(sentBody("contactinfo$")["country_code"], "+86");
    ASSERT_NO_FATAL_FAILURE(expectSignedIn(kSuccess, "bindPhone", "phoneCode"));
    EXPECT_EQ(results[0].content->api_token, token);
    EXPECT_EQ(results[0].content->user->telephone, kNumber);
}

TEST_F(MainlandLogin, ABindingsFirstRegisterComesFromTheAccountInItsReply)
{
    reachBinding();
    // With no session the request goes to user 0, and whether the account is new can be told only
    // from the reply.
    hub().setUserContent(std::nullopt);
    // The last login is 600 seconds after the creation (1700000600 - 1700000000), so this is not a
    // first register.
    const QJsonObject account{{"user_id", 7}, {"created_at", 1700000000}, {"last_login_time", 1700000600}};
    script("contactinfo$", Script::reply(Reply::success(account)));
    phone.type("account", kNumber);
    phone.type("code", "123456");
    tap("submit");
    runFor(1s);

    ASSERT_EQ(requests("users/0/contactinfo$").size(), 1);
    EXPECT_EQ(usageEvents(kSuccess).last(), (QJsonObject{{"method", "bindPhone"}, {"isFirstRegister", false}}));
}

TEST_F(MainlandLogin, ClosingTheBindingKeepsTheLogin)
{
    reachBinding();
    tap("loginClose");
    // The space before WeChat is part of the method value and has to match exactly.
    expectSignedIn(kSuccess, " WeChat", "WeChat");
}

TEST_F(MainlandLogin, ClosingTheBindingWithoutASessionIsNoLogin)
{
    reachBinding();
    // The stored session is what makes closing a success; once it is gone, the same close reports
    // a failure.
    hub().setUserContent(std::nullopt);
    tap("loginClose");
    ASSERT_EQ(results.size(), 1);
    EXPECT_FALSE(results[0].isSuccess);
}

TEST_F(MainlandLogin, OverTheOneClickPageClosingReturnsToItAndSuccessClosesBoth)
{
    // With a SIM the one-click page comes first, and this form opens on top of it from otherLogin.
    insertSim();
    openLogin();
    phone.click("otherLogin");
    tap("loginClose");
    EXPECT_TRUE(results.isEmpty());

    phone.click("otherLogin");
    enterCodeFor(kNumber);
    phone.click("agreement");
    tap("submit");
    expectSignedIn(kSuccess, "VerificationCode", "phoneCode");
}

} // namespace
