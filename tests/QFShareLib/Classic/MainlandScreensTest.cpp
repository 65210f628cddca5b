/*
 * Drives the mainland login screens on a simulated phone against a scripted service, and checks
 * the notices, request bodies, usage events and results that follow. The fixture sets up the
 * mainland and its social apps, a test adjusts settings before it opens a screen, and then types,
 * taps and moves the time on by hand. Waits of 3 s let an earlier notice fade before the next is
 * read, and `kEndingPause` lets a successful login finish. One table of failures serves both the
 * code login and the phone binding, so the two forms must read a status alike.
 */
#include "ClassicFixture.h"
#include "Platform/UI/Lists.h"
#include "QFShareLib/Classic/BindingScreens.h"
#include "QFShareLib/Classic/PasswordScreens.h"
#include "QFShareLib/Classic/QFPasswordLessLoginVC.h"
#include "QFShareLib/Classic/QFRegisterViewController.h"

namespace {

// One answer of the service and what must follow from it: `status` and `message` make up the
// reply, `says` is compared with the notice and `event` with the code in the usage event. The rows
// and the structured binding in `expectCodeFailures` rely on the order of the members.
struct CodeFailure {
    int status;
    const char* message;
    QString says;
    QString event;
};

/// Where the user typed a code, a status of the service without a case most likely means that the code was wrong.
QList<CodeFailure> codeFailures()
{
    // Built on each call, so the texts are looked up while a fixture is in place and not during
    // static initialisation. The same number reads differently by its place: -999 as a status is a
    // wrong code, but "-999" as the message of a 400 gives the unknown error with 400.
    return {
        {-999, "no such status", loginText("key_alert_captchaError"), "captchaError"},
        // A parameter error is read for the status in its message.
        {400, "-303", loginText("key_alert_captchaError"), "captchaError"},
        {400, "-999", loginText("key_alert_foundUnkownError", 400), "paramterError"},
        {400, "wrong", loginText("key_alert_foundUnkownError", 400), "paramterError"},
        // A refusal never reads as success.
        {400, "200", loginText("key_alert_foundUnkownError", -231), "unknow"},
    };
}

class MainlandScreensTest : public ClassicFixture {
protected:
    // Runs before the body of each test, so a test can still choose another locale with
    // `beInMainland("en-CN")`, provided that it does so before opening a screen.
    MainlandScreensTest()
    {
        beInMainland();
        installSocialApps();
    }

    // Gets to the phone binding by way of a WeChat login. The assertion at the end only leaves
    // this helper, so callers wrap the call in `ASSERT_NO_FATAL_FAILURE` to stop the test as well.
    void reachBinding()
    {
        QFShareLibUIMaker::shared().hasBindingPhoneOrEmail = true;
        openLogin("phoneCode");
        // Without the agreement the tap on WeChat would only bring up the tip that asks for it.
        phone.click("agreement");
        tap("social_wechat");
        allowStandIn();
        runFor(kEndingPause);
        ASSERT_TRUE(phone.top<QFBindingPhoneViewController>());
    }

    /// Submits the form that shows once for each of `codeFailures`, answered at that route.
    void expectCodeFailures(const QString& route)
    {
        for (const auto& [status, message, says, event] : codeFailures()) {
            SCOPED_TRACE(message);
            // The 1 limits the script to a single request, so no row leaves an answer behind for
            // the next one.
            script(route, Script::reply(Reply::failure(status, message)), 1);
            // The wait comes before the tap, so that the notice read below belongs to this row and
            // not to the one before.
            runFor(3s);
            tap("submit");
            EXPECT_EQ(notice(), says);
            // The events pile up over the rows, hence the last one is read.
            EXPECT_EQ(usageEvents("cn_account_fail").last()["code"].toString(), event);
        }
        // However often the form fails, the caller of the login hears nothing while the screen
        // stays open.
        EXPECT_TRUE(results.isEmpty());
    }
};

} // namespace

TEST_F(MainlandScreensTest, ACodeLogsInAndClosesAfterThePause)
{
    // Ten digits are one short of the eleven that a mainland number needs.
    openLogin("phoneCode", "1380013800");
    phone.screenshot("classic-code");
    EXPECT_FALSE(isEnabled("sendCode") || isEnabled("submit"));

    // Return tidies the typed number: the calling code, the dashes and the trailing space go,
    // which leaves `kNumber`.
    phone.type("account", "+86 138-0013-8000 ");
    phone.key(Qt::Key_Return);
    EXPECT_EQ(textOf("account"), kNumber);
    tap("sendCode");
    EXPECT_EQ(sentBody("captcha$"), (QJsonObject{{"telephone", kNumber}, {"country_code", "86"}, {"scene", "login"}}));
    EXPECT_EQ(notice(), loginText("ket_alert_captchaSendSuccess"));
    // The countdown starts at 59 and not at 60, because each number stands for a full second and 0
    // is shown too.
    EXPECT_EQ(textOf("sendCode"), "59s");
    EXPECT_TRUE(phone.find("code")->hasFocus());

    phone.click("agreement");
    // One digit too many is typed after the code that was sent, and the login must succeed all the
    // same.
    phone.type("code", sentCode(kNumber) + "7");
    phone.key(Qt::Key_Return);
    settle();
    EXPECT_EQ(sentBody()["type"], 1);
    // Stops 1 ms short of the pause to show that neither the result nor the closing comes early;
    // the last millisecond then brings both.
    runFor(kEndingPause - 1ms);
    EXPECT_TRUE(results.isEmpty() && !isClosed());
    runFor(1ms);
    expectSignedIn("cn_account_success", "VerificationCode", "phoneCode");
}

TEST_F(MainlandScreensTest, WithTheServiceDownEachRequestSaysSo)
{
    const QString unreachable = "无法连接服务器，请检查网络后重试。";
    openLogin("phoneCode", kNumber);
    stopService();
    tap("sendCode");
    runFor(1s);
    EXPECT_EQ(notice(), unreachable);
    // A request that failed must not start the countdown, so the button keeps its label and can be
    // pressed again.
    EXPECT_EQ(textOf("sendCode"), loginText("key_login_getcode"));

    runFor(3s);
    phone.type("code", "123456");
    phone.click("agreement");
    tap("submit");
    runFor(1s);
    EXPECT_EQ(notice(), unreachable);
    EXPECT_FALSE(phone.find("waitNotice"));
    // Two requests have failed by now, but only the login counts as a failed account event; asking
    // for a code adds none.
    EXPECT_EQ(usageEvents("cn_account_fail").size(), 1);
    phone.screenshot("classic-code-down");

    // Logging in again as a guest, from the user centre.
    runFor(3s);
    // Started by a direct call and not by a button, yet the failure has to show as a notice on the
    // screen that is open.
    QFShareLib::loginWithLastType("tourist", {}, {}, nullptr);
    runFor(1s);
    EXPECT_EQ(notice(), unreachable);
}

TEST_F(MainlandScreensTest, NothingIsSentOfflineOrWithoutTheAgreement)
{
    openLogin("phoneCode", kNumber);
    phone.type("code", "123456");
    setOnline(false);
    // Both obstacles stand here, no network and no agreement. The form names the network first and
    // shows no tip.
    tap("submit");
    EXPECT_EQ(notice(), loginText("ket_alert_networkError"));
    EXPECT_FALSE(phone.find("tipNotice"));
    // The social logins ask for the agreement first.
    tap("social_wechat");
    phone.screenshot("classic-tip");
    // Still offline, but a social login checks in the other order: the tip appears and the network
    // goes unmentioned.
    EXPECT_TRUE(says("key_check_privacypolicy") && notice().isEmpty());

    phone.click("agreement");
    tap("sendCode");
    EXPECT_EQ(notice(), loginText("ket_alert_networkError"));
    EXPECT_TRUE(requests().isEmpty());
    // The last login type is stored only once a login is really tried, so attempts stopped
    // beforehand leave it unset.
    EXPECT_FALSE(lastLoginType());

    setOnline(true);
    // The click puts the focus in the code field, from where Return submits the form. The service
    // never sent 123456, so it answers with a wrong code.
    phone.click("code");
    phone.key(Qt::Key_Return);
    settle();
    EXPECT_EQ(notice(), loginText("key_alert_captchaError"));
}

TEST_F(MainlandScreensTest, ABusyScreenIgnoresTapsAndTakesItsWaitNoticeAlong)
{
    openLogin("phoneCode", kNumber);
    // The answer is held back until `release`, which keeps the screen busy for as long as the test
    // needs.
    script("login$", Script::stall());
    phone.type("code", "123456");
    phone.click("agreement");
    for (const char* button : {"submit", "social_wechat", "guestLogin"})
        tap(button);
    phone.click("code");
    phone.key(Qt::Key_Return);
    settle();
    // Three taps and a Return have been made, but only the first tap may have led to a request.
    EXPECT_EQ(requests().size(), 1);
    ASSERT_TRUE(phone.top<QFPasswordLessLoginVC>());
    EXPECT_TRUE(phone.top<QFPasswordLessLoginVC>()->isLogining() && phone.find("waitNotice"));

    phone.click("loginClose");
    runFor(1s);
    // The answer arrives after the screen has closed. It must not bring the wait notice back or
    // add a second result to the failed one that closing reported.
    scripting().release();
    settle();
    EXPECT_FALSE(phone.find("waitNotice"));
    ASSERT_EQ(results.size(), 1);
    EXPECT_FALSE(results[0].isSuccess);
}

TEST_F(MainlandScreensTest, ThePasswordScreenLiesOverTheCodeScreenAndClosesBoth)
{
    addAccount(kNumber, "secret1");
    openLogin("pwd", kNumber);
    ASSERT_TRUE(phone.top<QFPasswordLoginVC>());
    EXPECT_EQ(textOf("account"), kNumber);
    phone.click("agreement");
    // The number is typed with spaces and must be sent without them.
    submit("138 0013 8000", "wrong!");
    phone.screenshot("classic-password");
    EXPECT_EQ(sentBody()["telephone"], kNumber);
    EXPECT_EQ(usageEvents("cn_account_fail"),
              (QList{QJsonObject{{"method", "password"}, {"reason", "api error"}, {"code", "passwordError"}}}));
    // A login that fails still stores its type, since the type records the last attempt and not
    // the last success.
    EXPECT_EQ(lastLoginType(), "pwd");
    // The notice is still up after 1.9 s and gone after 2.3 s, which brackets its time on screen
    // and shows why waits of 3 s are enough elsewhere.
    runFor(1900ms);
    EXPECT_EQ(notice(), loginText("key_alert_passwordError"));
    runFor(400ms);
    EXPECT_EQ(notice(), "");

    phone.click("codeLogin");
    EXPECT_TRUE(phone.top<QFPasswordLessLoginVC>());
    phone.click("passwordLogin");
    EXPECT_EQ(textOf("account"), kNumber);
    // Two screens are open, one over the other. One press closes both and reports one result,
    // without any content.
    phone.click("loginClose");
    EXPECT_TRUE(isClosed());
    ASSERT_EQ(results.size(), 1);
    EXPECT_FALSE(results[0].isSuccess || results[0].content);
}

TEST_F(MainlandScreensTest, WithoutEmailLoginEveryScreenWantsAPhoneNumber)
{
    QFShareLibUIMaker::shared().emailLoginEnable = false;
    openLogin("pwd");
    phone.click("agreement");
    // The address is well formed, so it is refused only because email login is switched off.
    submit("a@b.com", "secret1");
    EXPECT_EQ(notice(), loginText("key_alert_invalidTelephone"));
    EXPECT_TRUE(requests().isEmpty());

    phone.click("forgotPassword");
    // With phone numbers alone there is nothing to choose between, so the reset form shows the
    // calling code and no switch for the kind of account.
    EXPECT_TRUE(phone.find("callingCode") && !phone.find("emailKind"));
    // Esc goes back a single screen here; it must not end the whole login.
    phone.key(Qt::Key_Escape);
    EXPECT_TRUE(phone.top<QFPasswordLoginVC>() && results.isEmpty());
}

/// The picker's table, and the height of the bars above it.
std::pair<QRect, int> pickerTable(Phone& phone)
{
    phone.click("callingCode");
    // The top screen is read after the click, when it is the picker whose bar counts.
    return {phone.frameOf(phone.find("countries")), phone.top()->navigationBar().height()};
}

TEST_F(MainlandScreensTest, ThePickersTableLeavesTheStatusBarsRoomBelowIt)
{
    openLogin("phoneCode");
    const auto [table, bars] = pickerTable(phone);
    // This comes to 712 less the height of the bar, as 812 - 48 - 44 - 8 = 712.
    EXPECT_EQ(table.height(), 812 - 48 - (44 + bars) - 8);
    // `QRect::bottom()` is the last row inside the rectangle, so 1 is added to get the edge: 812 -
    // 44 = 768.
    EXPECT_EQ(table.bottom() + 1, 812 - 44);
}

TEST_F(MainlandScreensTest, ThePickersTableLeavesTheStatusBarsRoomBelowItOnAWidePhone)
{
    // The size has to be set before the screen opens, because the layout is made for it.
    Settings::set("device/width", "414");
    Settings::set("device/height", "896");
    openLogin("phoneCode");
    const auto [table, bars] = pickerTable(phone);
    EXPECT_EQ(table.height(), 896 - 48 - (44 + bars) - 8);
    // The edge lies at 896 - 44 = 852. The 44 is the same as on the narrower phone and does not
    // grow with the width.
    EXPECT_EQ(table.bottom() + 1, 896 - 44);
}

TEST_F(MainlandScreensTest, ThePickerChangesTheCallingCodeAndTheLengthRule)
{
    beInMainland("en-CN");
    // Six digits are too few for the eleven of the mainland but enough for other countries, where
    // 6 to 20 are allowed. The same text therefore fails at first and passes once Japan is chosen.
    openLogin("phoneCode", "901234");
    EXPECT_EQ(textOf("callingCode"), "+86");
    phone.click("callingCode");
    phone.screenshot("classic-picker");
    // `cellAt` has to find a cell for the selected row, so the picker must open with that row in
    // view.
    const auto* chosen = phone.find<ListView>("countries")->cellAt(*selectedCountryCodeIndex());
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->findChild<Label*>()->textColor(), QColor(0x4A88FF));
    phone.click("loginBack");
    // Leaving the picker without a choice keeps the country, but the label is written anew with a
    // space after the plus sign.
    EXPECT_EQ(textOf("callingCode"), "+ 86");
    EXPECT_FALSE(isEnabled("sendCode"));

    phone.click("callingCode");
    phone.type("searchField", "81");
    phone.clickText("Japan +81");
    EXPECT_EQ(hub().selectedCode->region, "JP");
    EXPECT_EQ(textOf("callingCode"), "+ 81");
    EXPECT_TRUE(isEnabled("sendCode"));
}

TEST_F(MainlandScreensTest, APickerSearchThatFindsNothingSaysSo)
{
    beInMainland("en-CN");
    openLogin("phoneCode");
    phone.click("callingCode");
    // The list has the name as "Macao SAR China", so this spelling matches nothing, while the
    // shorter "Maca" below is part of it.
    phone.type("searchField", "Macau");
    phone.screenshot("classic-picker-no-match");
    EXPECT_TRUE(phone.find<ListView>("countries")->visibleItems().isEmpty());
    ASSERT_TRUE(phone.find("noCountry"));
    EXPECT_EQ(textOf("noCountry"), "No country or region matches “Macau”.\nTry another spelling, or the calling code.");
    EXPECT_TRUE(phone.frameOf(phone.find("countries")).contains(phone.frameOf(phone.find("noCountry"))));

    phone.type("searchField", "Maca");
    EXPECT_FALSE(phone.find("noCountry"));
    phone.clickText("Macao SAR China +853");
    EXPECT_EQ(textOf("callingCode"), "+ 853");
}

TEST_F(MainlandScreensTest, TheStripsGuestLinkKeepsItsSizeOnAWidePhone)
{
    Settings::set("device/width", "414");
    Settings::set("device/height", "896");
    openLogin("phoneCode");
    phone.screenshot("classic-code-414");
    // Scaled with the width the font would be 16 * 414 / 375, about 17.7; it has to stay at 16.
    EXPECT_EQ(phone.find<Button>("guestLogin")->look().font, systemFont(16));
}

TEST_F(MainlandScreensTest, TheGuestCardsTitleKeepsFiftyFromEachSide)
{
    openLogin("phoneCode");
    phone.click("agreement");
    phone.click("guestLogin");
    phone.screenshot("classic-guest-card-zh");
    const QList<QWidget*> texts = phone.findAll("guestCardText");
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(phone.find("guestCard")->width(), 275);
    QList<int> widths;
    for (const QWidget* text : texts)
        widths << text->width();
    // The title gets 275 - 2 * 50 = 175 and the other two texts 275 - 2 * 20 = 235.
    EXPECT_EQ(widths, QList({175, 235, 235}));
}

TEST_F(MainlandScreensTest, AGuestWaits29Seconds)
{
    openLogin("phoneCode");
    phone.click("agreement");
    phone.click("guestLogin");
    phone.screenshot("classic-guest");
    // Esc dismisses only the card. Opening it again below must start the countdown afresh at 29.
    phone.key(Qt::Key_Escape);
    EXPECT_TRUE(phone.top<QFPasswordLessLoginVC>());

    phone.click("guestLogin");
    EXPECT_EQ(textOf("guestCardContinue"), "游客登录(29秒)");
    // After 28 s the count has reached 1 and the button is still locked; the 29th second unlocks
    // it.
    advance(28s);
    EXPECT_FALSE(isEnabled("guestCardContinue"));
    advance(1s);
    phone.click("guestCardContinue");
    runFor(1s);
    ASSERT_EQ(requests().size(), 1);
    EXPECT_EQ(sentBody()["type"], 27);
    expectSignedIn("cn_account_success", "tourist", "tourist");
}

TEST_F(MainlandScreensTest, AFailedGuestLoginSaysWhy)
{
    // Without the countdown the card's button can be pressed at once.
    QFShareLibUIMaker::shared().isTouristTimeCountDown = false;
    openLogin("phoneCode");
    phone.click("agreement");
    stopService();
    phone.click("guestLogin");
    phone.click("guestCardContinue");
    runFor(1s);
    EXPECT_TRUE(phone.top<QFPasswordLessLoginVC>());
    EXPECT_TRUE(results.isEmpty());
    EXPECT_EQ(notice(), "无法连接服务器，请检查网络后重试。");
    phone.screenshot("classic-guest-failed");
}

TEST_F(MainlandScreensTest, TheCodeFormsTypeInBlackAndThePasswordFormInDarkGrey)
{
    // Reads the colour from the field's palette on each call, so it also works for whichever
    // screen is on top by then.
    const auto textColor = [&](const QString& field) { return phone.find(field)->palette().color(QPalette::Text); };
    ASSERT_NO_FATAL_FAILURE(reachBinding());
    EXPECT_EQ(textColor("account"), QColor(Qt::black));
    EXPECT_EQ(textColor("code"), QColor(Qt::black));
    phone.top()->dismiss();
    settle();

    openLogin("phoneCode");
    phone.type("account", kNumber);
    phone.screenshot("classic-code-login-typed");
    EXPECT_EQ(textColor("account"), QColor(Qt::black));
    EXPECT_EQ(textColor("code"), QColor(Qt::black));
    tap("passwordLogin");
    phone.type("account", kNumber);
    phone.screenshot("classic-password-login-typed");
    EXPECT_EQ(textColor("account"), QColor(0x333333));
    EXPECT_EQ(textColor("password"), QColor(0x333333));
    // The reset form types only its code in black.
    phone.click("forgotPassword");
    EXPECT_EQ(textColor("account"), QColor(0x333333));
    EXPECT_EQ(textColor("code"), QColor(Qt::black));
    EXPECT_EQ(textColor("password"), QColor(0x333333));
}

TEST_F(MainlandScreensTest, BindingAPhoneShowsItsFailuresAndThenCompletesTheRecord)
{
    ASSERT_NO_FATAL_FAILURE(reachBinding());
    phone.screenshot("classic-bind-phone");
    // Only the first request for a code is refused; the one that `enterCodeFor` makes later gets
    // the normal answer.
    script("captcha$", Script::reply(Reply::failure(-206, "taken")), 1);
    phone.type("account", kNumber);
    tap("sendCode");
    EXPECT_EQ(notice(), loginText("key_error_alreadyPhoneBoundAnotherUser"));

    runFor(3s);
    enterCodeFor(kNumber);
    EXPECT_EQ(sentBody("captcha$")["scene"], "bind");
    runFor(3s);
    // A 200 without any user data must not pass as a completed binding.
    script("contactinfo$", Script::body(R"({"status": 200})"), 1);
    tap("submit");
    EXPECT_EQ(notice(), unknownError());

    runFor(3s);
    tap("submit");
    runFor(kEndingPause);
    // The binding sends the calling code with its plus sign, unlike the request for a code and the
    // registration, which send "86".
    EXPECT_EQ(sentBody("contactinfo$")["country_code"], "+86");
    // The event names the binding, whereas the last login type stays that of the social login. The
    // leading space is part of the expected method name.
    ASSERT_NO_FATAL_FAILURE(expectSignedIn("cn_account_success", " bindPhone", "WeChat"));
    EXPECT_EQ(results[0].content->user->telephone, kNumber);
}

TEST_F(MainlandScreensTest, ACodeLoginsFailureWithoutACaseIsAWrongCode)
{
    openLogin("phoneCode", kNumber);
    phone.type("code", "123456");
    phone.click("agreement");
    expectCodeFailures("login$");
    EXPECT_TRUE(phone.top<QFPasswordLessLoginVC>());
}

TEST_F(MainlandScreensTest, ABindingsFailureWithoutACaseIsAWrongCode)
{
    ASSERT_NO_FATAL_FAILURE(reachBinding());
    phone.type("account", kNumber);
    phone.type("code", "123456");
    // The account is already logged in by WeChat here, so the empty results also show that a
    // failed binding does not release that login yet.
    expectCodeFailures("contactinfo$");
}

TEST_F(MainlandScreensTest, SwipingTheBindingAwayStillReportsTheLogin)
{
    ASSERT_NO_FATAL_FAILURE(reachBinding());
    // The WeChat login has succeeded but is held back until the binding is finished or given up.
    EXPECT_TRUE(results.isEmpty());
    phone.drag({180, 560}, {180, 720});
    expectSignedIn("cn_account_success", " WeChat", "WeChat");
}

TEST_F(MainlandScreensTest, OverTheOneClickPageOnlyASuccessClosesThatToo)
{
    Settings::set("device/system_version", "12.4");
    insertSim();
    launch();
    QFShareLib::showLogin(nullptr, false);
    tap("otherLogin");
    // Opened over the one-click page, the code screen offers no guest login.
    EXPECT_FALSE(phone.find("guestLogin"));
    phone.click("loginClose");
    // Giving up here only uncovers the one-click page, so there is no result to report yet.
    EXPECT_TRUE(phone.find("carrierPage") && results.isEmpty());

    tap("otherLogin");
    phone.click("agreement");
    enterCodeFor(kNumber);
    phone.key(Qt::Key_Return);
    runFor(kEndingPause);
    expectSignedIn("cn_account_success", "VerificationCode", "phoneCode");
}

TEST_F(MainlandScreensTest, RegistrationTakesAPhoneNumberWithItsCallingCode)
{
    openLogin("pwd");
    // The screen is pushed straight onto the password screen, without a link that leads to it.
    phone.push(std::make_unique<QFRegisterViewController>());
    phone.screenshot("classic-register-phone");
    phone.click("agreement");
    submit(kNumber, "secret1");
    runFor(kEndingPause);
    EXPECT_EQ(sentBody("register$")["country_code"], "86");
    expectSignedIn("cn_account_success", "phoneForRegister", "pwd");
}
