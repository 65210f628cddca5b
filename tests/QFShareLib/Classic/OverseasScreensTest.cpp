/*
 * Exercises the overseas password, registration, reset and email binding screens through the same
 * simulated phone and scripted service as the mainland tests. Most tests open a form, script the
 * answer of a route, submit and compare the notice, then check the last request or the reported
 * login. `answerTo` waits before it presses, so each notice read belongs to that press. Other
 * tests measure frames, fonts and images, and set the device's size or locale before the screen
 * opens.
 */
#include "ClassicFixture.h"
#include "QFShareLib/Classic/BindingScreens.h"
#include "QFShareLib/Classic/PasswordScreens.h"

namespace {

// Has dashes on purpose: they are dropped from phone numbers but must survive in an address.
const QString kAddress = "anne-marie@my-host.com";
const QString kUnreachable = "The server cannot be reached. Check your connection and try again.";

class OverseasScreensTest : public ClassicFixture {
protected:
    /// The screen that this link of the first one leads to.
    void openScreen(const QString& link)
    {
        openLogin("pwd");
        phone.click(link);
    }

    /// Lets the last notice fade, presses the button and returns what the screen says then.
    QString answerTo(const QString& button)
    {
        runFor(3s);
        tap(button);
        EXPECT_FALSE(phone.find("waitNotice"));
        return notice();
    }
};

} // namespace

TEST_F(OverseasScreensTest, TheAccountsFormDecidesWhatIsSent)
{
    // With phone login off, even a plain number such as 5551234567 is refused as an invalid
    // address.
    QFShareLibUIMaker::shared().overseasPhoneLoginEnable = false;
    addAccount(kAddress, "secret1");
    openLogin("pwd");
    phone.click("agreement");
    for (const char* refused : {"5551234567", "anne marie@host.com", "anne"}) {
        submit(refused, "secret1");
        EXPECT_EQ(notice(), loginText("key_alert_invalidEmail")) << refused;
        runFor(3s);
    }
    EXPECT_TRUE(requests().isEmpty());

    // Changed while the screen is open, so the form has to read the setting at each submit and not
    // just once.
    QFShareLibUIMaker::shared().overseasPhoneLoginEnable = true;
    submit("555 123 4567", "secret1");
    // The form of the account picks the type: 2 for a number with its password, 4 for an address.
    EXPECT_EQ(sentBody()["type"], 2);
    EXPECT_EQ(notice(), loginText("key_alert_accountNotFound"));
    runFor(3s);
    submit(kAddress, "secret1");
    runFor(kEndingPause);
    EXPECT_EQ(sentBody()["type"], 4);
    expectSignedIn("overseas_account_success", " mailbox", "pwd");
}

TEST_F(OverseasScreensTest, AFailureWithoutACaseIsAnUnknownErrorAndEndsTheWait)
{
    openLogin("pwd", kAddress);
    phone.screenshot("classic-overseas");
    EXPECT_EQ(phone.find<TextField>("account")->placeholderText(), "Email/Phone");
    phone.click("agreement");
    phone.type("password", "secret1");
    // Covers a server error, a lost connection, an unknown status, a 200 without data and a 200
    // whose user is a number instead of an object. The last two must count as failures although
    // the status says success.
    const struct {
        Script script;
        QString says;
    } failures[] = {
        // The network's own words, as elsewhere in the app.
        {Script::fail(), "The server answered with status 500."},
        {Script::drop(), kUnreachable},
        {Script::body(R"({"status": 999})"), unknownError()},
        {Script::body(R"({"status": 200})"), unknownError()},
        {Script::body(R"({"status": 200, "data": {"user": 1}})"), unknownError()},
    };
    for (const auto& [failure, says] : failures) {
        // Given without a count, so the answer stands until the next row puts another in its
        // place.
        script("login$", failure);
        EXPECT_EQ(answerTo("submit"), says);
    }
    // Each of the five rows adds exactly one event.
    EXPECT_EQ(usageEvents("overseas_account_fail").size(), 5);
    EXPECT_TRUE(results.isEmpty() && !hub().userContent());

    // The guest's link is the bar's left item, which Esc must not press.
    phone.key(Qt::Key_Escape);
    EXPECT_TRUE(isClosed());
}

TEST_F(OverseasScreensTest, ADoubleClickIsOneLogin)
{
    addAccount(kAddress, "secret1");
    openLogin("pwd");
    phone.click("agreement");
    submit(kAddress, "secret1");
    // The second press comes before the pause of the first login has run out.
    tap("submit");
    runFor(1s);
    EXPECT_EQ(requests().size(), 2);
    // Two requests are counted above, so it is the single success event that shows one login was
    // reported.
    EXPECT_EQ(usageEvents("overseas_account_success").size(), 1);
    expectSignedIn("overseas_account_success", " mailbox", "pwd");
}

TEST_F(OverseasScreensTest, AFailedSocialLoginDoesNotSendALaterPasswordLoginToBinding)
{
    QFShareLibUIMaker::shared().hasBindingPhoneOrEmail = true;
    addAccount("5551234567", "secret1");
    openLogin("pwd");
    phone.click("agreement");
    tap("social_google");
    // The failed Google login must leave nothing behind that marks the next login as a social one.
    // With binding switched on, such a remnant would send the password login to the binding
    // screen.
    failStandIn();
    submit("5551234567", "secret1");
    runFor(kEndingPause);
    expectSignedIn("overseas_account_success", "password", "pwd");
}

TEST_F(OverseasScreensTest, ASocialAccountWithoutAnAddressCanBindOne)
{
    QFShareLibUIMaker::shared().hasBindingPhoneOrEmail = true;
    // Occupies the address beforehand, so that binding it is refused by the service and not by the
    // form.
    addAccount("taken@host.com");
    openLogin("pwd");
    phone.click("agreement");
    tap("social_twitter");
    allowStandIn();
    runFor(kEndingPause);
    ASSERT_TRUE(phone.top<QFBindingEmailViewController>());
    EXPECT_EQ(phone.find("account")->palette().color(QPalette::Text), QColor(Qt::black));
    phone.screenshot("classic-bind-email");

    // Without an @ the text is refused as an address; the next one is well formed and gets as far
    // as the service.
    phone.type("account", "nobody");
    EXPECT_EQ(answerTo("submit"), loginText("key_alert_invalidEmail"));
    phone.type("account", "taken@host.com");
    EXPECT_EQ(answerTo("submit"), loginText("key_error_alreadyEmailBoundAnotherUser"));

    runFor(3s);
    // The choice made in the picker must reach the request as the region code "JP", not as the
    // name shown in the row.
    phone.click("country");
    phone.type("searchField", "Jap");
    phone.clickText("Japan");
    EXPECT_EQ(textOf("country"), "Japan");
    phone.type("account", kAddress);
    tap("submit");
    runFor(kEndingPause);
    EXPECT_EQ(sentBody("contactinfo$")["region"], "JP");
    // The event names the binding, while the last login type remains Twitter.
    ASSERT_NO_FATAL_FAILURE(expectSignedIn("overseas_account_success", " bindEmail", "Twitter"));
    EXPECT_EQ(results[0].content->user->email, kAddress);
}

TEST_F(OverseasScreensTest, TheRegistrationsCountryRowHasTheLargerArrow)
{
    openScreen("createAccount");
    // A missing button yields an empty size, so the comparison fails with a message instead of a
    // null pointer being followed.
    const auto arrow = [&](const QString& name) {
        const auto* button = phone.find<Button>(name);
        return button ? button->look().image.deviceIndependentSize() : QSizeF();
    };
    EXPECT_EQ(arrow("country"), QSizeF(12, 7));
    phone.click("phoneKind");
    EXPECT_EQ(arrow("callingCode"), QSizeF(10, 6));
}

TEST_F(OverseasScreensTest, RegistrationSignsInAndLogsNoToken)
{
    openScreen("createAccount");
    phone.screenshot("classic-register");
    submit(kAddress, "secret1");
    EXPECT_TRUE(says("key_check_privacypolicy") && requests().isEmpty());

    phone.click("agreement");
    // Registration by address goes through the login route, marked by `register` in the body,
    // whereas the mainland's phone registration uses a route of its own.
    script("login$", Script::fail(), 1);
    EXPECT_EQ(answerTo("submit"), "The server answered with status 500.");
    script("login$", Script::body(R"({"status": 200})"), 1);
    EXPECT_EQ(answerTo("submit"), loginText("key_alert_foundUnkownError"));
    // Two attempts have failed, yet only one failure event is expected.
    EXPECT_EQ(usageEvents("overseas_account_fail").size(), 1);

    // An empty notice is the sign of success here, since both failures before it said something.
    EXPECT_EQ(answerTo("submit"), "");
    const QJsonObject body = sentBody();
    EXPECT_TRUE(body["type"] == 4 && body["register"] == 1 && body["password_confirm"] == "secret1");
    // Leaving during the pause does not lose the login.
    phone.click("otherLogin");
    runFor(kEndingPause);
    ASSERT_NO_FATAL_FAILURE(expectSignedIn("overseas_account_success", "emailForRegister", "pwd"));
    // Proves that the callback was logged at all; without it, the absence of the token below would
    // mean little.
    EXPECT_TRUE(logText().contains("注册登录回调"));
    EXPECT_FALSE((logText() + logText("NetLog")).contains(*results[0].content->api_token));
}

TEST_F(OverseasScreensTest, AResetKeepsTheDashesOfAnAddress)
{
    addAccount(kAddress, "forgotten");
    openScreen("forgotPassword");
    phone.screenshot("classic-reset");
    enterCodeFor(kAddress);
    EXPECT_EQ(sentBody("captcha$")["scene"], "resetpwd");
    phone.type("password", "secret1");
    phone.key(Qt::Key_Return);
    runFor(kEndingPause);

    // The pattern includes the method, which picks out the PUT that sets the new password.
    EXPECT_EQ(sentBody("^PUT.*password$")["email"], kAddress);
    EXPECT_EQ(notice(), loginText("ket_alert_resetSuccess"));
    // A successful reset also signs the user in, under an event name of its own and with the
    // password as last type.
    ASSERT_NO_FATAL_FAILURE(expectSignedIn("overseas_account_success", "emailForReset", "pwd"));
    EXPECT_FALSE(logText().contains(*results[0].content->api_token));
}

TEST_F(OverseasScreensTest, TheResetsCountdownEndsAfterAMinuteOrWithASwitchOfKind)
{
    // Without a count the script answers each request for a code, as the test asks twice.
    script("captcha$", Script::reply(Reply::success()));
    openScreen("forgotPassword");
    phone.type("account", kAddress);
    tap("sendCode");
    EXPECT_EQ(textOf("sendCode"), "59s");
    advance(59s);
    // The numbers 59 to 0 take 60 s: after 59 s the button reads 0s, and one second later its
    // label is back.
    EXPECT_EQ(textOf("sendCode"), "0s");
    advance(1s);
    EXPECT_EQ(textOf("sendCode"), loginText("key_login_getcode"));

    tap("sendCode");
    phone.type("code", "123456");
    phone.type("password", "secret1");
    // Choosing the kind that is already chosen must change nothing, neither the fields nor the
    // running countdown.
    phone.click("emailKind");
    EXPECT_EQ(textOf("account") + textOf("sendCode"), kAddress + "59s");
    // A real switch empties all three fields and stops the countdown, because the code belonged to
    // the other account.
    phone.click("phoneKind");
    EXPECT_EQ(textOf("account") + textOf("code") + textOf("password"), "");
    EXPECT_EQ(textOf("sendCode"), loginText("key_login_getcode"));
    EXPECT_EQ(textOf("callingCode"), "+1");
}

TEST_F(OverseasScreensTest, AResetSaysWhatWentWrong)
{
    openScreen("forgotPassword");
    phone.type("account", kAddress);
    phone.type("code", "123456");
    phone.type("password", "secret1");
    answerWith("captcha$", -230);
    EXPECT_EQ(answerTo("sendCode"), loginText("key_alert_invalidEmail"));
    setOnline(false);
    EXPECT_EQ(answerTo("sendCode"), loginText("ket_alert_networkError"));
    setOnline(true);

    script("password$", Script::drop());
    EXPECT_EQ(answerTo("submit"), kUnreachable);
    answerWith("password$", 999);
    // A status without a case is read as a wrong code here too, since the form contains one.
    EXPECT_EQ(answerTo("submit"), loginText("key_alert_captchaError"));
    answerWith("password$", 200);
    EXPECT_EQ(answerTo("submit"), loginText("ket_alert_resetSuccess"));
    runFor(1s);
    // The reply made the screen announce success, but there is no login to report, so it stays
    // open without a result.
    EXPECT_TRUE(results.isEmpty() && !isClosed());
}

TEST_F(OverseasScreensTest, TheFormsFitASmallScreen)
{
    Settings::set("device/height", "667");
    openLogin("pwd");
    phone.screenshot("classic-overseas-small");
    // The centres of the last link and of the social buttons must stay more than 80 apart, or the
    // two would crowd each other on the short screen.
    EXPECT_LT(phone.centerOf(phone.find("createAccount")).y() + 80, phone.centerOf(phone.find("social_google")).y());
    phone.click("createAccount");
    phone.screenshot("classic-register-small");
    phone.click("otherLogin");
    EXPECT_TRUE(phone.top<QFOverseasLoginViewController>());
}

TEST_F(OverseasScreensTest, OnAWidePhoneOnlyTheForgotLinkIsScaled)
{
    Settings::set("device/width", "414");
    Settings::set("device/height", "896");
    openLogin("pwd");
    phone.screenshot("classic-overseas-414");
    EXPECT_EQ(phone.find<Button>("guestLogin")->look().font, systemFont(16));
    // Here the font grows with the width, to about 17.7, while the guest link keeps its 16.
    EXPECT_EQ(phone.find<Button>("forgotPassword")->look().font, systemFont(16 * 414 / 375.0));
}

/// Where the statement's area, the check box and the text lie against the login button.
struct StatementFrames {
    QRect area;
    QRect checkBox;
    QRect text;
    QRect button;
};

// Measures the top screen, so the login has to be open. The area is derived from the text's frame,
// less 5 at the bottom; the other frames are taken as they are.
StatementFrames statementFrames(Phone& phone)
{
    const QRect text = phone.frameOf(phone.find("statement"));
    return {text.adjusted(0, 0, 0, -5), phone.frameOf(phone.find("agreement")), text,
            phone.frameOf(phone.find("submit"))};
}

TEST_F(OverseasScreensTest, TheStatementOfSeveralLinesSitsHigherWithItsBoxAtTheTop)
{
    openLogin("pwd");
    phone.screenshot("classic-statement-en");
    const auto [area, box, text, button] = statementFrames(phone);
    // Makes sure that the text really wraps, since the distances below hold only for several
    // lines. The test for one line accepts at most 20.
    ASSERT_GT(area.height(), 20 + 12);
    // The rows between the two frames, with 1 taken off because `bottom()` still lies inside the
    // area. A statement of one line keeps 24 instead.
    EXPECT_EQ(button.top() - area.bottom() - 1, 14);
    EXPECT_EQ(area.right() + 1, phone.window().width() - 22);
    EXPECT_EQ(box.size(), QSize(30, 30));
    EXPECT_EQ(box.left(), 20 - 5);
    EXPECT_EQ(box.top(), text.top() - 8);
    // Box and text overlap by 8: the box runs from 15 to 45 and the text begins at 37.
    EXPECT_EQ(text.left(), box.right() + 1 - 8);
}

TEST_F(OverseasScreensTest, TheStatementOfOneLineSitsLowerWithItsBoxCentred)
{
    Settings::set("device/width", "414");
    Settings::set("device/height", "896");
    // In Chinese and at this width the statement fits on one line, which the assertion below
    // confirms.
    Settings::set("device/locale", "zh-Hans-CN");
    openLogin("pwd");
    phone.screenshot("classic-statement-zh-414");
    const auto [area, box, text, button] = statementFrames(phone);
    ASSERT_LE(area.height(), 20);
    EXPECT_EQ(button.top() - area.bottom() - 1, 24);
    EXPECT_EQ(area.right() + 1, 414 - 22);
    // The box is centred 2 below the middle of the area. Odd heights put a centre on half a pixel,
    // hence the tolerance.
    EXPECT_NEAR(box.top() + box.height() / 2.0, area.top() + area.height() / 2.0 + 2, 0.5);
    EXPECT_EQ(box.left(), 20 - 5);
    EXPECT_EQ(text.left(), box.right() + 1 - 8);
}

TEST_F(OverseasScreensTest, AnInputErrorStaysUntilItsOwnFieldIsEdited)
{
    openLogin("pwd");
    auto* screen = phone.top<QFBaseLoginVC>();
    // The second flag picks the field: true sets the account's error, false the password's. Both
    // are set first, so that typing in one field can be seen to spare the other.
    screen->showInputError(true, true, "Unknown account");
    screen->showInputError(true, false, "Too short");
    phone.screenshot("classic-errors");
    phone.type("account", "a");
    EXPECT_EQ(textOf("accountError"), "");
    EXPECT_EQ(textOf("passwordError"), "Too short");
}
