/*
 * Walks the overseas login through its forms: sign-in by email or phone, registration, the reset
 * of a password, social accounts and the guest card. The tests open the form, act through widget
 * names, and check the request that went out, the message on screen and the result with its usage
 * event. Several of them pin down what is refused in the form itself and what is left to the
 * service. Scripted replies go in before the step that uses them, and time is moved on to let
 * messages and countdowns run out.
 */
#include "DeclarativeFixture.h"
#include "Platform/Core/Reachability.h"
#include "Platform/Core/Settings.h"
#include "QFShareLib/Login/OverseasManagers.h"

namespace {

constexpr char kSuccess[] = "overseas_account_success";
const QString kUnreachable = "The server cannot be reached. Check your connection and try again.";

class OverseasLogin : public DeclarativeFixture {};

// Compares rgb(), which leaves out transparency, so only the shade has to match, and that exactly.
qsizetype pixelsOf(const QImage& picture, const QColor& color)
{
    qsizetype count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            count += picture.pixelColor(x, y).rgb() == color.rgb();
    }
    return count;
}

TEST_F(OverseasLogin, SignsInByEmailFromTheKeyboard)
{
    openLogin();
    addAccount("a@b.com", "secret1");
    phone.screenshot("login-overseas");
    EXPECT_EQ(phone.find<QLineEdit>("account")->placeholderText(), "Email/Phone");
    phone.click("agreement");
    phone.type("account", "a@b.com");
    EXPECT_FALSE(isEnabled("submit"));
    phone.key(Qt::Key_Tab);
    EXPECT_TRUE(phone.find("password")->hasFocus());
    phone.type("password", "secret1");
    phone.key(Qt::Key_Return);
    // The Return key does not go through tap(), so the wait for the reply is made here.
    runFor(20ms);

    EXPECT_EQ(sentBody(), QJsonObject({{"type", 4}, {"email", "a@b.com"}, {"password", "secret1"}, {"region", "CN"}}));
    expectSignedIn(kSuccess, "mailbox", "pwd");
}

TEST_F(OverseasLogin, TheCaretOfEachFieldIsTheAccentBlue)
{
    const QColor blue(62, 132, 249);
    // Dark means a gray below 0x60, or 96. The accent blue comes to (62*11 + 132*16 + 249*5) / 32
    // = 126 and so is not counted, which lets this find a black caret but not a blue one.
    const auto darkPixels = [](const QImage& picture) {
        qsizetype count = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                count += qGray(picture.pixel(x, y)) < 0x60;
        }
        return count;
    };
    openLogin();
    for (const char* name : {"account", "password"}) {
        QWidget* field = phone.find(name);
        field->setFocus();
        ASSERT_TRUE(field->hasFocus()) << name;
        // Empty, the field holds nothing dark but a caret of Qt's own.
        EXPECT_EQ(darkPixels(field->grab().toImage()), 0) << name;
        phone.type(name, "ab");
        EXPECT_GT(pixelsOf(field->grab().toImage(), blue), 0) << name;
        phone.find(name == QString("account") ? "password" : "account")->setFocus();
        EXPECT_EQ(pixelsOf(field->grab().toImage(), blue), 0) << name << " without the focus";
    }
}

TEST_F(OverseasLogin, APlatformConfiguredWhileOpenAppearsWhenTheRowIsShownAgain)
{
    installDeclarativeLoginScreens();
    // openLogin() is not used because the launch needs a configuration of its own, with Facebook
    // but without Google, which leaves Google out of the row at first.
    launch([](QFShareLibConfigMaker& maker) { maker.facebookConfig([](auto& facebook) { facebook.appID = "fb"; }); });
    QFShareLib::showLogin(nullptr, true);
    settle();
    EXPECT_FALSE(phone.find("social_google"));

    QFGoogleLoginManager::shared().configMaker = std::make_shared<QFBaseConfigMaker>();
    QFGoogleLoginManager::shared().configMaker->appID = "google-id";
    QWidget* row = phone.find("social_facebook")->parentWidget();
    // The row takes in the new configuration when it is shown, so it is hidden first to make the
    // next show() count.
    row->hide();
    row->show();
    pump();

    const QStringList order{"social_facebook", "social_google", "social_mac"};
    for (qsizetype index = 1; index < order.size(); ++index) {
        const QRect left = phone.frameOf(phone.find(order[index - 1]));
        EXPECT_EQ(phone.frameOf(phone.find(order[index])).left() - left.right() - 1, 30) << order[index].toStdString();
    }
    // Google is the middle one of three icons, so its center at half the window's width centers
    // the row.
    EXPECT_EQ(phone.centerOf(phone.find("social_google")).x(), phone.window().width() / 2);
    phone.click("social_google");
    EXPECT_TRUE(says("key_check_privacypolicy"));
}

TEST_F(OverseasLogin, TheContinueWithLineStandsFortySixAboveTheIconsOnAnyScreen)
{
    for (const char* height : {"812", "667"}) {
        // Set before openLogin(), which launches with it; the page is dismissed at the end of the
        // pass so that the next one opens afresh.
        Settings::set("device/height", height);
        openLogin();
        phone.screenshot(QString("login-overseas-") + height);
        const QRect caption = phone.frameOf(phone.find("socialCaption"));
        EXPECT_EQ(phone.frameOf(phone.find("social_mac")).top() - caption.bottom() - 1, 30 + 16) << height;
        phone.top()->dismiss();
        settle();
    }
}

TEST_F(OverseasLogin, NothingStartsWithoutAgreementOrNetwork)
{
    openLogin();
    phone.type("account", "a@b.com");
    phone.type("password", "secret1");
    const QStringList starters{"submit", "social_google", "guestLogin"};
    // The network is gone from the beginning, yet the first pass still gets the agreement message:
    // that check comes first.
    Reachability::shared().simulate(Reachability::Status::notReachable);
    for (const char* key : {"key_check_privacypolicy", "ket_alert_networkError"}) {
        for (const QString& name : starters) {
            phone.click(name);
            phone.screenshot(QString("login-") + key);
            // A message lasts two seconds to the millisecond: still there after 1999 ms, gone 1 ms
            // later.
            advance(1999ms);
            EXPECT_TRUE(says(key)) << name.toStdString();
            advance(1ms);
            EXPECT_FALSE(says(key));
            EXPECT_TRUE(isOpen());
        }
        // After the first pass this gives the consent, so the second pass gets as far as the
        // network check.
        phone.click("agreement");
    }
    settle();
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_FALSE(lastLoginType());
}

TEST_F(OverseasLogin, LogInWithAnEmptyFieldSaysWhatIsMissing)
{
    openLogin();
    addAccount("a@b.com", "secret1");
    phone.click("agreement");
    for (const auto& [account, password] : {std::pair{"", ""}, {"a@b.com", ""}, {"", "secret1"}}) {
        phone.type("account", account);
        phone.type("password", password);
        // The button counts as disabled but still answers a tap, which is how the user learns what
        // is missing.
        EXPECT_FALSE(isEnabled("submit"));
        tap("submit");
        EXPECT_TRUE(says("key_login_enterAccountAndPassword")) << account << '/' << password;
        phone.screenshot("login-overseas-empty");
        advance(2s);
        EXPECT_FALSE(says("key_login_enterAccountAndPassword"));
    }
    EXPECT_TRUE(requests("login$").isEmpty());

    phone.type("account", "a@b.com");
    phone.type("password", "secret1");
    tap("submit");
    EXPECT_FALSE(says("key_login_enterAccountAndPassword"));
    expectSignedIn(kSuccess, "mailbox", "pwd");
}

TEST_F(OverseasLogin, AGuestLoginWithTheServiceDownSaysSo)
{
    openLogin();
    QFShareLibUIMaker::shared().isTouristTimeCountDown = false;
    phone.click("agreement");
    stopService();
    phone.click("guestLogin");
    tap("guestCardContinue");
    runFor(1s);
    EXPECT_TRUE(isOpen() && results.isEmpty());
    EXPECT_TRUE(phone.shows(kUnreachable)) << phone.texts().join(" | ").toStdString();
    phone.screenshot("login-guest-down");
}

TEST_F(OverseasLogin, WithTheServiceDownALoginAndACodeRequestSaySo)
{
    openLogin();
    phone.click("agreement");
    stopService();
    submit("a@b.com", "secret1");
    runFor(1s);
    EXPECT_TRUE(phone.shows(kUnreachable)) << phone.texts().join(" | ").toStdString();
    EXPECT_EQ(usageEvents("overseas_account_fail").size(), 1);
    phone.screenshot("login-password-down");

    // Lets the login's message run out, so that the same text below can only come from the code
    // request.
    advance(2s);
    phone.click("forgotPassword");
    phone.type("account", "a@b.com");
    tap("sendCode");
    runFor(1s);
    EXPECT_TRUE(phone.shows(kUnreachable)) << phone.texts().join(" | ").toStdString();
}

TEST_F(OverseasLogin, ClosingReportsFailureOnceEvenIfAReplyFollows)
{
    openLogin();
    addAccount("a@b.com", "secret1");
    // The reply takes 100 ms and submit() waits 20, so the login is closed while its request is
    // under way. The second that follows leaves room for the reply, which must add no further
    // result.
    script("login$", Script::slow(100ms));
    phone.click("agreement");
    submit("a@b.com", "secret1");
    EXPECT_TRUE(phone.find("hudLoading"));
    phone.key(Qt::Key_Escape);
    runFor(1s);

    EXPECT_FALSE(isOpen());
    ASSERT_EQ(results.size(), 1);
    EXPECT_FALSE(results[0].isSuccess || results[0].content);
}

TEST_F(OverseasLogin, AReplyWithoutARecordEndsTheWait)
{
    openLogin();
    // Status 200 without any data: a success in form that holds no account to sign in with.
    answerWith("login$", 200);
    phone.click("agreement");
    submit("a@b.com", "secret1");
    EXPECT_TRUE(says("key_alert_foundUnkownError"));
    EXPECT_FALSE(phone.find("hudLoading"));
    EXPECT_TRUE(isOpen() && results.isEmpty() && !hub().userContent());
}

TEST_F(OverseasLogin, OnlyTheNamedProductChecksTheAddress)
{
    openLogin();
    phone.click("agreement");
    submit("5550100", "secret1");
    EXPECT_EQ(sentBody()["telephone"], "5550100");

    // Takes effect without reopening: the form that just accepted a number refuses the same one
    // now. The count of 1 below is the earlier request.
    Settings::set("app/account_check_product_id", QString::number(QFCommonTools::productID()));
    tap("submit");
    EXPECT_TRUE(says("key_alert_invalidEmail"));
    EXPECT_EQ(requests().size(), 1);
}

TEST_F(OverseasLogin, ThePasswordFieldKeepsWhatIsTypedUntilItIsCleared)
{
    openLogin();
    auto* password = phone.find<QLineEdit>("password");
    // The clear button exists only while there is something to clear.
    EXPECT_FALSE(phone.find("passwordClear"));
    phone.type("password", "-1abcdef");
    EXPECT_NE(password->displayText(), "-1abcdef");
    phone.click("passwordEye");
    EXPECT_EQ(password->displayText(), "-1abcdef");
    EXPECT_TRUE(password->hasFocus());
    phone.click("passwordClear");
    EXPECT_EQ(password->text(), "");
}

TEST_F(OverseasLogin, ASocialAccountWithoutAnAddressEndsSignedIn)
{
    openLogin();
    QFShareLibUIMaker::shared().hasBindingPhoneOrEmail = true;
    // The user has neither an email nor a number, and even with binding asked for, the login ends
    // here as a success.
    script("login$", Script::body(R"({"status": 200, "data": {"api_token": "t", "user": {"user_id": 7}}})"));
    phone.click("agreement");
    phone.click("social_facebook");
    cancelStandIn();
    EXPECT_TRUE(isOpen() && results.isEmpty());

    phone.click("social_facebook");
    allowStandIn();
    runFor(20ms);
    EXPECT_FALSE(isOpen());
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].isSuccess);
}

TEST_F(OverseasLogin, AGuestWaitsOutTheSuggestion)
{
    openLogin();
    phone.click("agreement");
    phone.click("guestLogin");
    advance(10s);
    phone.click("guestCardCancel");
    // Reopening the card starts the count at 30 again; the 10 seconds already waited are lost.
    phone.click("guestLogin");
    EXPECT_EQ(textOf("guestCardContinue"), "Continue as guest (30s)");
    phone.screenshot("login-guest");
    // The lines between the rows keep a point from the row above them.
    const int account = phone.frameOf(phone.find("guestCardAccount")).bottom();
    const QRect guest = phone.frameOf(phone.find("guestCardContinue"));
    EXPECT_EQ(guest.top() - account - 1, 1 + 1);
    EXPECT_EQ(phone.frameOf(phone.find("guestCardCancel")).top() - guest.bottom() - 1, 1 + 1);
    // At 28 seconds the row is still disabled; one more, 29 after the (30s), and the caption has
    // no count.
    advance(28s);
    EXPECT_FALSE(isEnabled("guestCardContinue"));
    advance(1s);
    EXPECT_EQ(textOf("guestCardContinue"), "Continue as guest");
    tap("guestCardContinue");

    EXPECT_EQ(sentBody()["type"], 27);
    EXPECT_EQ(sentBody()["platform"], 4);
    expectSignedIn(kSuccess, "tourist", "tourist");
}

TEST_F(OverseasLogin, ALongGuestRowStaysOnOneLineShrinkingAsFarAsATenth)
{
    openLogin();
    phone.click("agreement");
    phone.click("guestLogin");
    auto* row = phone.find<Button>("guestCardContinue");
    // Eight times 18 characters make 144, far too many for one line at the normal size.
    row->setText(QString("Continue as guest ").repeated(8));
    const QImage shown = row->grab().toImage();
    int inkTop = shown.height();
    int inkBottom = -1;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (qGray(shown.pixel(x, y)) < 0xE0) {
                inkTop = std::min(inkTop, y);
                // Rows are read from the top down, so the last one with ink stays as the bottom;
                // -1 means that none was found.
                inkBottom = y;
            }
        }
    }
    // Some 140 letters in 275 points: at 0.7 of 16 points they would be cut; at a sixth they fit.
    ASSERT_GE(inkBottom, 0);
    // Pixels become points by the device ratio, for example 15 rows at a ratio of 3 are 5 points.
    // A second line or a larger font would exceed that.
    EXPECT_LE((inkBottom - inkTop + 1) / shown.devicePixelRatio(), 5);
}

TEST_F(OverseasLogin, OffersNoGuestLoginUnlessAskedTo)
{
    openLogin(false);
    EXPECT_FALSE(phone.find("guestLogin"));
}

TEST_F(OverseasLogin, ResetsAPasswordByEmail)
{
    openLogin();
    addAccount("a@b.com", "secret1");
    phone.click("forgotPassword");
    enterCodeFor("a@b.com");
    EXPECT_EQ(sentBody("captcha$")["email"], "a@b.com");
    EXPECT_EQ(sentBody("captcha$")["scene"], "resetpwd");
    // Kept for the request below: submit() retypes the account and the password but leaves the
    // code in its field.
    const QString code = textOf("code");
    phone.click("agreement");
    advance(2s);
    phone.screenshot("login-reset");

    submit("a+b@b.com", "secret2");
    EXPECT_TRUE(says("key_alert_invalidEmail"));
    submit("a@b.com", "short");
    EXPECT_TRUE(says("ket_login_passwordCount"));
    submit("a@b.com", "secret2");
    // One request for three submits: the odd address and the short password were stopped in the
    // form.
    EXPECT_EQ(requests("^PUT").size(), 1);
    EXPECT_EQ(sentBody("^PUT .*v1/api/users/password$"),
              QJsonObject({{"email", "a@b.com"}, {"captcha", code}, {"password", "secret2"}}));
    expectSignedIn(kSuccess, "emailForReset", "pwd");
}

TEST_F(OverseasLogin, OnlyTheKindSwitchEndsTheCountdownOfAReset)
{
    openLogin();
    addAccount("a@b.com");
    phone.click("forgotPassword");
    enterCodeFor("a@b.com");
    phone.type("password", "secret2");
    // Editing the account leaves the countdown running, unlike the kind switch below, which
    // empties the three fields and ends it.
    phone.type("account", "a");
    EXPECT_EQ(textOf("sendCode"), "59s");

    phone.click("emailKind");
    EXPECT_EQ(textOf("account") + textOf("code") + textOf("password"), "");
    EXPECT_EQ(textOf("sendCode"), "Get Code");
    EXPECT_FALSE(isEnabled("sendCode"));

    // The form lets this text through, so the refusal has to come from the service: -230 is shown
    // as an invalid email, and no countdown starts.
    answerWith("captcha$", -230);
    phone.type("account", "nonsense");
    tap("sendCode");
    EXPECT_TRUE(says("key_alert_invalidEmail"));
    EXPECT_TRUE(isEnabled("sendCode"));

    phone.click("loginBack");
    EXPECT_TRUE(phone.find("createAccount"));
}

TEST_F(OverseasLogin, AResetCodeIsRefusedBeforeSendingOnlyForTheWrongKindOfAccount)
{
    openLogin();
    phone.click("forgotPassword");
    // 12345a is no number and 1234567, digits alone, is no email; both are refused without a
    // request.
    struct Case {
        const char* kind;
        const char* account;
        const char* refusal;
    };
    // A bad number is told as a bad number, though the reset's way is not the code login's.
    for (const Case& check : {Case{"phoneKind", "12345a", "key_alert_invalidTelephone"},
                              Case{"emailKind", "1234567", "key_alert_invalidEmail"}}) {
        phone.click(check.kind);
        phone.type("account", check.account);
        tap("sendCode");
        EXPECT_TRUE(says(check.refusal)) << check.kind << ": " << phone.texts().join(" | ").toStdString();
        EXPECT_TRUE(requests("captcha$").isEmpty()) << check.kind;
        advance(2s);
    }
    // Anything else is the service's to judge.
    phone.type("account", "no address");
    tap("sendCode");
    // The space is taken out before sending: no address goes out as noaddress.
    EXPECT_EQ(sentBody("captcha$")["email"], "noaddress");
}

TEST_F(OverseasLogin, RegistersByEmail)
{
    openLogin();
    addAccount("old@b.com", "secret1");
    phone.click("createAccount");
    // The agreement is still missing, so nothing is sent, not even to learn that the address is
    // taken.
    submit("old@b.com", "secret1");
    EXPECT_TRUE(says("key_check_privacypolicy"));
    EXPECT_TRUE(requests().isEmpty());
    phone.screenshot("login-register");

    phone.click("agreement");
    tap("submit");
    EXPECT_TRUE(says("key_login_areadyregister"));
    submit("new@b.com", "secret1");
    // A registration by email needs no code; the password goes out twice, and unlike the login
    // there is no region.
    EXPECT_EQ(sentBody(), QJsonObject({{"type", 4},
                                       {"register", 1},
                                       {"email", "new@b.com"},
                                       {"password", "secret1"},
                                       {"password_confirm", "secret1"}}));
    expectSignedIn(kSuccess, "emailForRegister", "pwd");
}

TEST_F(OverseasLogin, RegistersByPhoneWithACodeFromTheSheet)
{
    openLogin();
    phone.click("createAccount");
    phone.click("phoneKind");
    phone.click("callingCode");
    phone.type("searchField", "81");
    phone.clickText("Japan +81");
    EXPECT_EQ(textOf("callingCode"), "+81");
    EXPECT_FALSE(phone.find("codePanel"));

    phone.click("agreement");
    submit("555-0100", "secret1");
    EXPECT_TRUE(says("key_alert_invalidTelephone"));
    submit("5550100123", "secret1");
    // Sent without the plus that the caption shows.
    EXPECT_EQ(sentBody("register$")["country_code"], "81");
    expectSignedIn(kSuccess, "phoneForRegister", "pwd");
}

TEST_F(OverseasLogin, TheCountryListLeavesTheFormWholeHoweverItIsLeft)
{
    openLogin();
    phone.click("createAccount");
    phone.click("phoneKind");
    // Name for the trace, way to leave the list, and calling code expected afterwards. The pick
    // stands last because +81 stays selected from then on, while the ways before it expect +1.
    const std::tuple<const char*, std::function<void()>, QString> ways[] = {
        {"its back arrow", [&] { phone.click("closePicker"); }, "+1"},
        {"Esc", [&] { phone.key(Qt::Key_Escape); }, "+1"},
        {"a tap above it",
         [&] {
             phone.clickAt({187, 30});
         },
         "+1"},
        {"a pick",
         [&] {
             phone.type("searchField", "81");
             phone.clickText("Japan +81");
         },
         "+81"},
    };
    for (const auto& [way, leave, code] : ways) {
        SCOPED_TRACE(way);
        phone.click("callingCode");
        leave();
        phone.screenshot("login-country-left");
        EXPECT_FALSE(phone.find("codePanel"));
        EXPECT_EQ(textOf("callingCode"), code);
        // Where the list lay, the form takes the tap itself, and picks no country unseen.
        phone.click("agreement");
        // Takes the tick away again, so that every way begins with the same form.
        phone.click("agreement");
        EXPECT_EQ(textOf("callingCode"), code);
    }
}

} // namespace
