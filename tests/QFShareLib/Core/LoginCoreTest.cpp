/*
 * Tests the rules under the login screens without opening any: validation, obstacles, countdowns,
 * sign-in, requests for codes, endings, social rows and the country search. `resultOf` turns calls
 * that answer through a callback into plain return values, so a test can script a reply, call and
 * compare. Tests that talk to the service call `launch` first, and countdowns and pauses are moved
 * on by hand.
 */
#include "Platform/Core/Reachability.h"
#include "QFShareLib/Account/QFShareCenterApi.h"
#include "QFShareLib/Core/Countdown.h"
#include "QFShareLib/Core/Countries.h"
#include "QFShareLib/Core/SignIn.h"
#include "QFShareLib/Core/SocialLogins.h"
#include "QFShareLib/Core/Validation.h"
#include "QFShareLib/Kit/LoginHelpers.h"
#include "support/Login/LoginFixture.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class LoginCore : public LoginFixture {
protected:
    // Signs in by password and waits for the outcome. The account is fixed, so whether it succeeds
    // depends on `addAccount` or on the script set up before the call.
    SignInResult logIn()
    {
        const SignInRequest request{
            QFShareCenterApi::login("a@b.com", QFUserLoginMethod::pwdForEmail, "secret1", std::nullopt),
            QFLastLoginType::pwd, "failed: ", "answered: "};
        return resultOf<SignInResult>([&](auto done) { signIn(&m_context, request, done); });
    }

    QFSMSErrorCode askForCode(const QString& account, QFLoginType way)
    {
        return resultOf<QFSMSErrorCode>([&](auto done) {
            // The callback also delivers an optional text, which is dropped here because the tests
            // compare only the code.
            requestCode(&m_context, account, way, ScreenSet::declarative,
                        [done](QFSMSErrorCode code, const std::optional<QString>&) { done(code); });
        });
    }

    static Script status(int number) { return Script::body(R"({"status": )" + QByteArray::number(number) + '}'); }

    // Keeps the order in which the logins are offered, so the tests check the arrangement of the
    // row as well as its contents.
    static QStringList offeredIcons(SocialRow row = SocialRow::classic)
    {
        QStringList icons;
        for (const SocialLogin& login : offeredSocialLogins(row))
            icons << login.iconName;
        return icons;
    }

    // The context handed to the asynchronous calls. As a member it lives through the whole test
    // body, past the return of the helpers that pass it on.
    QObject m_context;
};

TEST_F(LoginCore, ChecksAddressesAndPasswords)
{
    // A comma before the @ and an ending of four letters are accepted.
    for (const char* address : {"a@b.com", "anne-marie@my-host.com", "a,b@c.d.info"})
        EXPECT_TRUE(isValidEmail(address)) << address;
    // Refused are, among others, a plus sign, an ending of five letters, two dots in a row, and a
    // trailing space or line break, so the whole text has to match.
    for (const char* address : {"", "a@b", "a+b@c.com", "a@b.photo", "a@b.com ", "a@b.com\n", "a..b@c.com"})
        EXPECT_FALSE(isValidEmail(address)) << address;

    // The emoji takes two UTF-16 units, so twenty of them have a `QString` size of 40 and must
    // still pass. The length therefore has to count characters and not units.
    for (const auto& [length, isValid] : {std::pair{5, false}, {6, true}, {20, true}, {21, false}})
        EXPECT_EQ(hasValidPasswordLength(QString("😀").repeated(length)), isValid) << length;
}

TEST_F(LoginCore, TheChosenCountryDecidesWhenACodeMayBeSent)
{
    using enum ScreenSet;
    // The region is compared without regard to case, and none at all counts as abroad. For
    // addresses the country plays no part: the declarative screens ask for 6 characters and the
    // classic ones for 1.
    const struct {
        std::optional<QString> region;
        bool isPhone;
        ScreenSet set;
        int shortest;
        int longest;
    } cases[] = {{"CN", true, classic, 11, 11},  {"cn", true, declarative, 11, 11}, {"JP", true, classic, 6, 20},
                 {{}, true, declarative, 6, 20}, {"CN", false, declarative, 6, 20}, {"CN", false, classic, 1, 20}};
    for (const auto& [region, isPhone, set, shortest, longest] : cases) {
        hub().selectedCode = QFShareCountryCode{.region = region};
        // Tries each length from 0 to 20, so both edges are met: with "CN" and a phone number only
        // 11 passes, while 10 and 12 are refused.
        for (int length = 0; length <= 20; ++length)
            EXPECT_EQ(canSendCode(QString(length, '1'), isPhone, set), length >= shortest && length <= longest)
                << length << " of at least " << shortest;
    }
}

TEST_F(LoginCore, TheGateNamesTheFirstObstacle)
{
    using enum Obstacle;
    EXPECT_EQ(firstObstacle({network, agreement}, true), std::nullopt);
    EXPECT_EQ(firstObstacle({network}, false), std::nullopt);
    Reachability::shared().simulate(Reachability::Status::notReachable);
    // Both obstacles stand in this call and the next, and the order of the list alone decides
    // which is named.
    EXPECT_EQ(firstObstacle({network, agreement}, false), network);
    EXPECT_EQ(firstObstacle({agreement, network}, false), agreement);
    // An obstacle that is already cleared is passed over, even when it comes first.
    EXPECT_EQ(firstObstacle({agreement, network}, true), network);
}

TEST_F(LoginCore, CountdownsShowEachNumberForASecond)
{
    using enum ScreenSet;
    // The length follows from the numbers shown: 59 to 0 are sixty and take 60 s, 59 to 1 take 59
    // s, and both guest countdowns show 29 numbers.
    const struct {
        Countdown::Range range;
        int first;
        int last;
        Duration length;
    } cases[] = {{Countdown::forCode(classic), 59, 0, 60s},
                 {Countdown::forCode(declarative), 59, 1, 59s},
                 {Countdown::forGuest(classic), 29, 1, 29s},
                 {Countdown::forGuest(declarative), 30, 2, 29s}};
    for (const auto& [range, first, last, length] : cases) {
        Countdown countdown(range, {});
        countdown.start();
        EXPECT_EQ(countdown.seconds(), first);
        // One millisecond before the end the last number must still stand; the next millisecond
        // ends the countdown.
        advance(length - 1ms);
        EXPECT_TRUE(countdown.isRunning());
        EXPECT_EQ(countdown.seconds(), last);
        advance(1ms);
        EXPECT_FALSE(countdown.isRunning());
    }
}

TEST_F(LoginCore, SigningInStoresTheSessionAndLogsNoToken)
{
    launch();
    const qint64 id = addAccount("a@b.com", "secret1");
    ASSERT_TRUE(logIn());
    EXPECT_EQ(signedInUser().user_id, id);
    // The prefix of the request shows that the answer was logged, which gives the check for the
    // token its meaning.
    EXPECT_TRUE(logText().contains("answered: "));
    EXPECT_FALSE(logText().contains(*hub().userContent()->api_token));
}

TEST_F(LoginCore, AFailedSignInNamesItsCauseAndStoresOnlyTheLastType)
{
    using enum QFUserErrorCode;
    launch();
    const std::pair<Script, QFUserErrorCode> cases[] = {{status(-205), passwordError},
                                                        {status(-999), captchaError},
                                                        {Script::fail(500), unknow},
                                                        {status(200), unknow}};
    for (const auto& [answer, code] : cases) {
        script("login$", answer);
        const SignInResult result = logIn();
        ASSERT_FALSE(result);
        // The code is asked for with `captchaError`, but a server error and a 200 without a user
        // must still come out as `unknow`.
        EXPECT_EQ(result.error().code(captchaError), code);
    }
    EXPECT_FALSE(hub().userContent());
    // The type is stored although none of the attempts succeeded.
    EXPECT_EQ(lastLoginType(), "pwd");
}

TEST_F(LoginCore, AsksForCodesWithTheSceneOfTheWay)
{
    using enum QFLoginType;
    launch();
    script("captcha$", status(200));
    const std::tuple<QFLoginType, QString, QString> cases[] = {
        {phoneNumberPasswordLess, "telephone", "login"}, {emailPasswordLess, "email", "login"},
        {phoneForReset, "telephone", "resetpwd"},        {emailForReset, "email", "resetpwd"},
        {bindPhoneNumber, "telephone", "bind"},          {bindEmail, "email", "bind"},
        {phoneForRegister, "telephone", "register"},     {emailForRegister, "email", "register"}};
    for (const auto& [way, key, scene] : cases) {
        // The spaces are removed whatever the way: " 12 34" is sent as "1234", under the key for
        // an address too.
        EXPECT_EQ(askForCode(" 12 34", way), QFSMSErrorCode::noError);
        EXPECT_EQ(sentBody("captcha$"), QJsonObject({{key, "1234"}, {"scene", scene}, {"country_code", "1"}}));
    }

    for (const auto& [number, code] :
         {std::pair{-305, QFSMSErrorCode::phoneLimit}, {-999, QFSMSErrorCode::unknow}, {1, QFSMSErrorCode::unknow}}) {
        // Takes the place of the 200 set above. Of these three numbers only -305 has a code of its
        // own; -999, a wrong code when signing in, is unknown here.
        script("captcha$", status(number));
        EXPECT_EQ(askForCode("1234", phoneForReset), code);
    }
}

TEST_F(LoginCore, AFailedGuestLoginIsReportedAndRemembered)
{
    launch();
    script("login$", status(-240));
    // `signInAsGuest` takes just the callback, so it can be passed without a lambda around it.
    const Result<Done> signedIn = resultOf<Result<Done>>(signInAsGuest);
    ASSERT_FALSE(signedIn);
    EXPECT_EQ(signedIn.error().message, loginText("key_login_frequentoperation"));
    EXPECT_EQ(lastLoginType(), "tourist");
    EXPECT_THAT(usageEvents("overseas_account_fail"),
                ElementsAre(QJsonObject{{"method", "tourist"}, {"reason", "api error"}, {"code", "-240"}}));
}

TEST_F(LoginCore, AnEndingKeepsItsOrderAndItsPause)
{
    QString steps;
    // The steps are passed as event, callback and close, but the classic ending closes before it
    // calls back. The event comes at once and the other two together after 300 ms.
    runEnding(&m_context, kClassicEnding,
              {[&] { steps += "event"; }, [&] { steps += " callback"; }, [&] { steps += " close"; }});
    advance(299ms);
    EXPECT_EQ(steps, "event");
    advance(1ms);
    EXPECT_EQ(steps, "event close callback");
}

TEST_F(LoginCore, OffersTheConfiguredPlatformsOverseas)
{
    launch();
    EXPECT_THAT(offeredIcons(), ElementsAre("facebook", "google", "twitter", "mac"));
    // An app ID without a secret does not make a platform usable, so Twitter drops out of the row.
    QFShareLibConfigMaker::shared().twitterConfig([](auto& twitter) { twitter.appID = "without a secret"; });
    // Configured without any values, Facebook drops out as well. The row is worked out at each
    // call, so changes made after the launch count.
    QFShareLibConfigMaker::shared().facebookConfig();
    EXPECT_THAT(offeredIcons(), ElementsAre("google", "mac"));
}

TEST_F(LoginCore, OffersTheInstalledPlatformsInTheMainland)
{
    beInMainland();
    installSocialApps();
    launch();
    EXPECT_THAT(offeredIcons(), ElementsAre("wechat", "dingding", "qq", "mac"));
    // With the apps gone and an older system no login is left for the classic row, while the
    // declarative row falls back to one.
    Settings::set("device/installed_apps", "");
    Settings::set("device/system_version", "12.4");
    EXPECT_THAT(offeredIcons(), IsEmpty());
    // The newer screens' row is never empty.
    EXPECT_THAT(offeredIcons(SocialRow::declarative), ElementsAre("mac"));
}

TEST_F(LoginCore, FindsCountriesByNameOrCode)
{
    const QFShareCountryCode japan{"1", "Japan", "81", "JP"};
    // Has nothing but its first field, to show that the search copes with a country without name
    // or code.
    const QFShareCountryCode nameless{"2"};
    hub().countryCodes = {japan, nameless};
    EXPECT_THAT(countriesMatching("", false), ElementsAre(japan, nameless));
    // With false the calling code is searched as well, so "8" finds 81. With true, as two lines
    // below, only names count and the same text finds nothing.
    EXPECT_THAT(countriesMatching("8", false), ElementsAre(japan));
    EXPECT_THAT(countriesMatching("Jap", true), ElementsAre(japan));
    EXPECT_THAT(countriesMatching("8", true), IsEmpty());
    // The search minds the case: "Jap" finds Japan and "jap" does not.
    EXPECT_THAT(countriesMatching("jap", false), IsEmpty());
}

} // namespace
