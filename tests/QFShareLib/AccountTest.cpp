/*
 * Runs the account requests against the service that LoginFixture provides, from their wire form
 * to sign-in, binding, profile, deletion and the texts for errors. A test builds a QFApiProtocol,
 * sends it through QFNetwork and compares the status, where 200 stands for success and other
 * numbers for refusals. signIn also puts the new session into the hub, and later requests carry
 * its token, so the order of sign-ins decides on whose behalf a call is made. Expiry and locks are
 * reached by moving the clock with advance().
 */
#include "Platform/Core/Folders.h"
#include "Platform/Core/ImageCodec.h"
#include "Platform/Sdk/Login/StandIn.h"
#include "QFCommonTools/QFNetwork.h"
#include "QFShareLib/Account/AccountErrors.h"
#include "QFShareLib/Account/QFShareCenterApi.h"
#include "QFShareLib/Kit/LoginHelpers.h"
#include "support/Login/LoginFixture.h"
#include "support/Pictures.h"

namespace {

namespace Api = QFShareCenterApi;
using enum QFUserLoginMethod;
using std::nullopt;

const QString kPhone = "13800138000";
const QString kEmail = "ada@example.com";

class AccountTest : public LoginFixture {
protected:
    void SetUp() override { launch(); }

    QFResult<QJsonObject> send(const QFApiProtocol& api)
    {
        return resultOf<QFResult<QJsonObject>>([&](auto done) { QFNetwork::shared().request(api, done); });
    }

    // A reply without an error counts as 200, whatever its body holds; otherwise the error's code
    // is the result.
    int statusOf(const QFApiProtocol& api)
    {
        const QFResult<QJsonObject> reply = send(api);
        return reply ? 200 : reply.error().code;
    }

    // Sends, stores and reads back, so the result is what the hub kept, and it takes the place of
    // the earlier session. A failed request hands storeSession an empty object and shows up as a
    // failed expectation; if the hub then has no session, value() throws.
    QFUserContent signIn(const QFApiProtocol& api)
    {
        EXPECT_TRUE(hub().storeSession(send(api).valueOr({})));
        return hub().userContent().value();
    }

    // An @ marks the address as an email. The country code is fixed at 86, so a number registered
    // under 81 would be refused here.
    QString codeFor(const QString& address, QFSMSScene scene)
    {
        EXPECT_EQ(statusOf(Api::sendVerificationCode(address, scene, address.contains('@'), "86")), 200);
        return sentCode(address);
    }

    // The functions under test report through two arguments while resultOf waits for one value, so
    // both are packed into a LoginResult.
    template <typename Start>
    LoginResult sessionOf(Start start)
    {
        return resultOf<LoginResult>([&](auto done) {
            start([done](bool isSuccess, const auto& content) { done(LoginResult{isSuccess, content}); });
        });
    }

    QFUserDeleteErrorCode deleteUser(const QFUserContent& content, const QString& password)
    {
        return resultOf<QFUserDeleteErrorCode>([&](auto done) { QFShareLib::deleteUser(content, password, done); });
    }

    // The file has to be on disk before the upload starts, and each call overwrites the same
    // me.png. Id and token are parameters and don't come from the hub, which lets a test pair one
    // account's id with another's token.
    Result<QString> upload(const QByteArray& content, qint64 userId, const QString& token)
    {
        EXPECT_TRUE(writeFile(homePath("me.png"), content));
        return resultOf<Result<QString>>([&](auto done) {
            QFShareLib::uploadAvatar(QUrl::fromLocalFile(homePath("me.png")), QString::number(userId), token, done);
        });
    }
};

} // namespace

TEST_F(AccountTest, RequestsHaveTheServicesWireForm)
{
    Settings::set("pages/login_return", "back");
    // An argument that the method has no use for is dropped: the code login ignores the password
    // "p", the password login the code "c". Registering by email goes to login with register set
    // to 1, and a missing user id becomes users/0. The id 5'000'000'000 doesn't fit into 32 bits.
    // The type is a number except in the logins by key, where it is text.
    const QList<std::tuple<QFApiProtocol, QString, QByteArray>> cases = {
        {Api::sendVerificationCode("a", QFSMSScene::resetPassword, true), "POST captcha",
         R"({"email":"a","country_code":"","scene":"resetpwd"})"},
        {Api::login("1", pwdLessForTelephone, "p", "c"), "POST login",
         R"({"type":1,"telephone":"1","captcha":"c","region":"CN","country_code":""})"},
        {Api::login("1", pwdForTelephone, "p", "c", "US", "1"), "POST login",
         R"({"type":2,"telephone":"1","password":"p","region":"US"})"},
        {Api::login("a", pwdLessForEmail, nullopt, "c"), "POST login",
         R"({"type":3,"email":"a","captcha":"c","region":"CN"})"},
        {Api::login("a", pwdForEmail, nullopt, "c"), "POST login", R"({"type":4,"email":"a","region":"CN"})"},
        {Api::register_("1", "p", false), "POST register",
         R"({"type":2,"telephone":"1","password":"p","password_confirm":"p","country_code":"86"})"},
        {Api::register_("a", "p", true, "1"), "POST login",
         R"({"type":4,"register":1,"email":"a","password":"p","password_confirm":"p"})"},
        {Api::resetPasswordLogin("1", true, "p", "c"), "PUT users/password",
         R"({"telephone":"1","password":"p","captcha":"c","country_code":""})"},
        {Api::resetPasswordLogin("a", false, "p", "c", "1"), "PUT users/password",
         R"({"email":"a","password":"p","captcha":"c"})"},
        {Api::bindingToPhone("1", "c", nullopt, nullopt), "PUT users/0/contactinfo",
         R"({"telephone":"1","captcha":"c","country_code":"+"})"},
        {Api::bindingToEmail("a", 5'000'000'000, nullopt), "PUT users/5000000000/contactinfo",
         R"({"email":"a","region":"CN","is_abroad":1})"},
        {Api::wechatLogin("c", "a"), "POST login", R"({"type":7,"provider":"weixin","code":"c","account":"a"})"},
        {Api::dingdingLogin("c", "a"), "POST login",
         R"({"type":9,"provider":"dingtalk","code":"c","account":"a","is_native":"1"})"},
        {Api::thirdPartyLogin("google", nullopt, nullopt, "i"), "POST login",
         R"({"type":10,"provider":"google","id_token":"i","is_native":"1"})"},
        {Api::thirdPartyLogin("Google", "a", "t", nullopt), "POST login",
         R"({"type":11,"provider":"Google","account":"a","access_token":"t","is_native":"1"})"},
        {Api::twitterLogin("n", "t", "s", "a"), "POST login",
         R"({"type":12,"provider":"twitter","user_name":"n","access_token":"t","access_secret":"s","account":"a",
             "is_native":"1"})"},
        {Api::appleLogin("t", "n"), "POST login", R"({"type":13,"provider":"apple","id_token":"t","nickname":"n"})"},
        {Api::QQLogin("t", 42, "o", "u"), "POST login",
         R"({"type":5,"access_token":"t","appid":"42","openid":"o","unionid":"u"})"},
        {Api::SYLogin("t", "a", "u"), "POST login",
         R"({"type":24,"token":"t","account":"a","outId":"u","country_code":"+86","region":"CN"})"},
        {Api::getUserInfo("t"), "POST login", R"({"type":15,"api_token":"t"})"},
        {Api::userChange(nullopt, nullopt, 7), "PUT users/7", "{}"},
        {Api::deleteUser(7, nullopt), "DELETE users/7", R"({"password":""})"},
        {Api::getWechatQrcode(nullopt), "GET qrcode", R"({"account":"orvanta"})"},
        {Api::loginByQrcodeKey("k", true), "POST login", R"({"type":"19","hash_key":"k"})"},
        {Api::loginByQrcodeKey("k", false), "POST login", R"({"type":"8","qrcode_key":"k"})"},
        {Api::loginByThirdLoginStateKey("s"), "POST login", R"({"type":"17","state":"s"})"},
        {Api::getThirdLoginUrl(QFLoginType::QQ, nullopt), "GET authentication",
         R"({"is_native":0,"type":5,"provider":"qq","account":"default","jump_url":"back"})"},
        {Api::getThirdLoginUrl(QFLoginType::twitter, nullopt), "GET authentication",
         R"({"is_native":0,"type":12,"provider":"twitter","account":"v1"})"},
        {Api::getThirdLoginUrl(QFLoginType::WeChat, "a"), "GET authentication", R"({"is_native":0})"}};
    for (const auto& [api, line, body] : cases) {
        const QFRequestModel& model = api.requestModel;
        // The prefix goes in at the space: "POST login" becomes "POST v1/api/login". replace()
        // changes every space, so a row may hold just one.
        EXPECT_EQ(Http::methodName(model.method) + ' ' + model.apiName, QString(line).replace(" ", " v1/api/"));
        // Parsed objects are compared, so key order and spacing don't count, but 42 and "42"
        // differ.
        EXPECT_EQ(model.parameters, Json::parseObject(body).value());
    }
}

TEST_F(AccountTest, ARequestCarriesTheSessionsTokenOrElseTheApps)
{
    const QFUserContent guest = signIn(Api::touristLogin());
    EXPECT_EQ(lastRequest().bearerToken(), bearerToken());
    EXPECT_EQ(lastRequest().json()["product_id"], QFCommonTools::productID());
    EXPECT_EQ(sentBody()["platform"], 4);
    EXPECT_TRUE(guest.device_id && !guest.user);

    send(Api::touristLogin());
    EXPECT_EQ(lastRequest().bearerToken(), guest.api_token);

    // Without a session the built request has no headers of its own; the app's token seen on the
    // first request is added on sending.
    hub().setUserContent(nullopt);
    EXPECT_FALSE(Api::touristLogin().headers);
}

TEST_F(AccountTest, ACodeLogsInOnceAndMakesTheAccount)
{
    const auto logIn = [](const QString& code) { return Api::login(kPhone, pwdLessForTelephone, {}, code, {}, "86"); };
    EXPECT_EQ(statusOf(Api::sendVerificationCode("12", QFSMSScene::login, false)), -230);

    const QString code = codeFor(kPhone, QFSMSScene::login);
    // A wrong code leaves the right one usable, and the right one works once: its second use fails
    // like a wrong code. The next code leads to the same account, hence the equal ids, and
    // isFirstRegister tells the two logins apart.
    EXPECT_EQ(statusOf(logIn("0")), -303);
    const QFUserContent first = signIn(logIn(code));
    EXPECT_EQ(statusOf(logIn(code)), -303);
    const QFUserContent second = signIn(logIn(codeFor(kPhone, QFSMSScene::login)));

    EXPECT_EQ(first.user->telephone, kPhone);
    EXPECT_EQ(first.user->email, nullopt);
    EXPECT_EQ(second.user->user_id, first.user->user_id);
    EXPECT_TRUE(isFirstRegister(first));
    EXPECT_FALSE(isFirstRegister(second));
}

TEST_F(AccountTest, ACodeExpiresServesOneSceneAndCannotBeGuessed)
{
    const auto logIn = [&](const QString& code) { return statusOf(Api::login(kEmail, pwdLessForEmail, {}, code)); };
    // The account has to exist first, because a reset code for an unknown address is refused with
    // -200.
    addAccount(kEmail);
    EXPECT_EQ(logIn(codeFor(kEmail, QFSMSScene::resetPassword)), -303);

    QString code = codeFor(kEmail, QFSMSScene::login);
    advance(10min);
    EXPECT_EQ(logIn(code), -303);

    code = codeFor(kEmail, QFSMSScene::login);
    // Five wrong guesses use up the code: the sixth try is right and still gets -307. A new code
    // starts a new count.
    for (int guess = 0; guess < 5; ++guess)
        EXPECT_EQ(logIn("0"), -303);
    EXPECT_EQ(logIn(code), -307);
    EXPECT_EQ(logIn(codeFor(kEmail, QFSMSScene::login)), 200);
}

TEST_F(AccountTest, NeitherCodesNorPasswordsCanBeTriedWithoutEnd)
{
    const auto logIn = [](const QString& password) { return Api::login(kEmail, pwdForEmail, password, nullopt); };
    const QFApiProtocol askForCode = Api::sendVerificationCode(kEmail, QFSMSScene::login, true);
    const QFUserContent session = signIn(Api::register_(kEmail, "secret1", true));
    // Codes and passwords are counted apart, since ten of each get through this loop. The eleventh
    // code request gets -210. The eleventh password gets -240 although it is right, and deletion,
    // which checks the password too, is held by the same lock.
    for (int attempt = 0; attempt < 10; ++attempt) {
        EXPECT_EQ(statusOf(askForCode), 200);
        EXPECT_EQ(statusOf(logIn("guessed")), -205);
    }
    EXPECT_EQ(statusOf(askForCode), -210);
    EXPECT_EQ(statusOf(logIn("secret1")), -240);
    EXPECT_EQ(statusOf(Api::deleteUser(*session.user->user_id, "secret1")), -240);

    advance(10min);
    EXPECT_EQ(statusOf(askForCode), 200);
    EXPECT_EQ(statusOf(logIn("secret1")), 200);
}

TEST_F(AccountTest, TheSameDigitsInAnotherCountryDoNotOpenAnAccount)
{
    signIn(Api::register_(kPhone, "secret1", false, "81"));
    // For a number nobody holds, the login scene sends a code that then makes an account. Here the
    // digits belong to a number under 81, so asking with 86 gets -200 and no second account.
    for (const QFSMSScene scene : {QFSMSScene::login, QFSMSScene::resetPassword}) {
        EXPECT_EQ(statusOf(Api::sendVerificationCode(kPhone, scene, false, "86")), -200);
        EXPECT_EQ(statusOf(Api::sendVerificationCode(kPhone, scene, false, "81")), 200);
    }
    // SYLogin sends +86 by itself, so the carrier's word for the same digits is refused as well.
    EXPECT_EQ(statusOf(Api::SYLogin(StandIn::credential("carrier", kPhone), "account", "time")), -200);
}

TEST_F(AccountTest, APlatformsCredentialOpensOnlyItsOwnAccountThere)
{
    const auto google = [](const QString& token) { return Api::thirdPartyLogin("google", nullopt, nullopt, token); };
    const QString alex = StandIn::credential("google", "Alex");
    const QString eve = StandIn::credential("google", "Eve");

    const QFUserContent first = signIn(google(alex));
    EXPECT_NE(signIn(google(eve)).user->user_id, first.user->user_id);
    EXPECT_NE(signIn(Api::wechatLogin(StandIn::credential("weixin", "Alex"), {})).user->user_id, first.user->user_id);
    EXPECT_EQ(statusOf(Api::wechatLogin(alex, {})), -207);
    // A credential has two parts joined by a dot. The first part of one with the second of another
    // is refused, so the parts have to belong together.
    EXPECT_EQ(statusOf(google(alex.section('.', 0, 0) + '.' + eve.section('.', 1))), -207);
}

TEST_F(AccountTest, PasswordsAreRegisteredCheckedAndReset)
{
    // The same course runs for the phone number and then for the email. Its order matters: the
    // -200 checks need an account that doesn't exist yet, and the refused short password must not
    // create one, or the registration after it would fail with -203.
    for (const QString& account : {kPhone, kEmail}) {
        const bool isEmail = account == kEmail;
        const auto logIn = [&](const QString& password) {
            return statusOf(Api::login(account, isEmail ? pwdForEmail : pwdForTelephone, password, nullopt));
        };
        EXPECT_EQ(logIn("secret-one"), -200);
        EXPECT_EQ(statusOf(Api::sendVerificationCode(account, QFSMSScene::resetPassword, isEmail)), -200);
        EXPECT_EQ(statusOf(Api::register_(account, "short", isEmail)), 600300);
        const QFUserContent registered = signIn(Api::register_(account, "secret-one", isEmail));
        EXPECT_EQ(registered.user->has_password, 1);
        // Upper case leaves digits as they are but respells the email, which still counts as the
        // registered address.
        EXPECT_EQ(statusOf(Api::register_(account.toUpper(), "secret-two", isEmail)), -203);
        EXPECT_EQ(logIn("secret-two"), -205);
        EXPECT_EQ(logIn("secret-one"), 200);

        const QString code = codeFor(account, QFSMSScene::resetPassword);
        // The flag of resetPasswordLogin means telephone, the reverse of the one in register_,
        // hence !isEmail. The wrong code goes first and must leave the real one valid.
        EXPECT_EQ(statusOf(Api::resetPasswordLogin(account, !isEmail, "secret-two", "0")), -303);
        signIn(Api::resetPasswordLogin(account, !isEmail, "secret-two", code));
        EXPECT_EQ(logIn("secret-one"), -205);
        EXPECT_EQ(logIn("secret-two"), 200);
        // The reset ends the session made at registration, so its token is refused from now on.
        EXPECT_EQ(statusOf(Api::getUserInfo(*registered.api_token)), -207);
        EXPECT_FALSE((logText() + logText("NetLog")).contains(*registered.api_token));
    }
    EXPECT_FALSE((logText() + logText("NetLog")).contains("secret-"));
    EXPECT_TRUE(service().database().rows("SELECT * FROM users WHERE password_hash LIKE '%secret%'").isEmpty());

    // addAccount is given no password here, and an empty one must not pass for it.
    addAccount("none@example.com");
    EXPECT_EQ(statusOf(Api::login("none@example.com", pwdForEmail, "", nullopt)), -205);
}

TEST_F(AccountTest, BindingAnswersABareUserUnlessTheAddressIsTaken)
{
    addAccount("13900139000");
    addAccount("taken@example.com");
    const std::optional<qint64> id = signIn(Api::register_(kEmail, "secret1", true)).user->user_id;

    EXPECT_EQ(statusOf(Api::sendVerificationCode("13900139000", QFSMSScene::bind, false)), -206);
    EXPECT_EQ(statusOf(Api::bindingToEmail("taken@example.com", id, nullopt)), -206);
    // -204 comes back for the account's own address and for a free one alike: an account that has
    // an email can't take another this way.
    EXPECT_EQ(statusOf(Api::bindingToEmail(kEmail, id, nullopt)), -204);
    EXPECT_EQ(statusOf(Api::bindingToEmail("eve@example.com", id, nullopt)), -204);
    const QString code = codeFor(kPhone, QFSMSScene::bind);
    EXPECT_EQ(statusOf(Api::bindingToPhone(kPhone, "0", id, "86")), -303);

    // The data of the reply is the user itself with no session around it, so it is decoded as a
    // QFUser. The email has to survive the new phone number.
    const QFUser user = Json::decode<QFUser>(send(Api::bindingToPhone(kPhone, code, id, "86"))->value("data")).value();
    EXPECT_EQ(user.telephone, kPhone);
    EXPECT_EQ(user.country_code, "86");
    EXPECT_EQ(user.email, kEmail);
}

TEST_F(AccountTest, NoOtherTokenReachesAnAccount)
{
    // This account is made first so that its id equals the number that the guest's device gets. A
    // check that compared the numbers without regard to the kind of token would then let the guest
    // in, and the loop below would show it.
    const qint64 id = addAccount(kEmail);
    const QFUserContent guest = signIn(Api::touristLogin());
    const QFUserContent other = signIn(Api::register_(kPhone, "secret1", false));
    ASSERT_EQ(guest.device_id, id) << "The guest has to share the account's number";

    // signIn left the last session in the hub, so each one is put back before its calls. Any
    // status but 200 will do, as the tokens may be refused for different reasons.
    for (const QFUserContent& intruder : {guest, other, QFUserContent{"forged"}}) {
        hub().setUserContent(intruder);
        EXPECT_NE(statusOf(Api::userChange("Eve", nullopt, id)), 200);
        EXPECT_NE(statusOf(Api::bindingToEmail("eve@example.com", id, nullopt)), 200);
        EXPECT_NE(statusOf(Api::deleteUser(id, nullopt)), 200);
        EXPECT_FALSE(upload(ImageCodec::encodePng(quadrantPicture({8, 8})), id, *intruder.api_token));
    }
    // A refusal doesn't prove that nothing was written, so the row itself is compared.
    const auto row = service().database().row("SELECT nickname, email FROM users WHERE id = ?", {id});
    EXPECT_EQ(row, QVariantMap({{"nickname", "Ada"}, {"email", kEmail}}));
    EXPECT_EQ(statusOf(Api::thirdPartyLogin("google", nullopt, nullopt, "416c6578.00")), -207);
}

TEST_F(AccountTest, TheProfileIsChangedAndFetchedAgain)
{
    QFUserContent content = signIn(Api::register_(kEmail, "secret1", true));
    const QByteArray picture = ImageCodec::encodePng(quadrantPicture({8, 8}));
    const Result<QString> avatar = upload(picture, *content.user->user_id, *content.api_token);
    ASSERT_TRUE(avatar);
    EXPECT_EQ(lastRequest().part("file")->contentType, "image/png");
    EXPECT_EQ(resultOf<Http::Response>([&](auto done) { Http::Client::shared().send({.url = *avatar}, done); }).body,
              picture);

    content.user->nickname = "Countess";
    content.user->avatar = *avatar;
    const LoginResult changed = sessionOf([&](auto done) { QFShareLib::userChange(content, done); });
    // With the hub empty, getUserInfo has to work from the token it is given.
    hub().setUserContent(nullopt);
    const LoginResult fetched = sessionOf([&](auto done) { QFShareLib::getUserInfo(*content.api_token, done); });

    ASSERT_TRUE(changed.isSuccess && fetched.isSuccess);
    EXPECT_EQ(fetched.content, changed.content);
    EXPECT_EQ(fetched.content->user->nickname, "Countess");
    EXPECT_EQ(fetched.content->user->avatar, *avatar);
    EXPECT_EQ(QFShareNetTools::shared().apiToken, content.api_token);
}

TEST_F(AccountTest, FailedOperationsSayWhy)
{
    const QFUserContent passed{"token"};
    // The content has no user, so the change goes to users/0. A reply with status 200 but no data
    // counts as a failure.
    script("users/0$", Script::body(R"({"status": 200})"));
    EXPECT_FALSE(sessionOf([&](auto done) { QFShareLib::userChange(passed, done); }).isSuccess);
    EXPECT_FALSE(sessionOf([&](auto done) { QFShareLib::getUserInfo("unknown", done); }).isSuccess);
    // The hub holds the content that was passed to userChange although both calls failed.
    EXPECT_EQ(hub().userContent(), passed);

    // Each script serves one reply, in this order: an unreadable body, then a readable one without
    // an address. For the second, the error carries the service's own message.
    script("avatar", Script::nonsense(), 1);
    script("avatar", Script::body(R"({"status": 200, "message": "No room", "data": {}})"), 1);
    EXPECT_EQ(upload("x", 1, "token").error().message, "上传头像返回数据解析失败");
    EXPECT_EQ(upload("x", 1, "token").error().message, "No room");
}

TEST_F(AccountTest, DeletingNeedsThePasswordAndLeavesNothing)
{
    using enum QFUserDeleteErrorCode;
    const QFUserContent content = signIn(Api::register_(kEmail, "secret1", true));
    const Result<QString> avatar =
        upload(ImageCodec::encodePng(quadrantPicture({8, 8})), *content.user->user_id, *content.api_token);
    const QString avatarPath = service().filePath(QUrl(*avatar).fileName());
    // Without the file in place now, the last check of this test would pass and prove nothing.
    ASSERT_TRUE(QFile::exists(avatarPath));

    // The right password ends the account, so the tries that must fail come first. Afterwards the
    // same call gives unknown, and logging in gets -200 like an address that was never registered.
    EXPECT_EQ(deleteUser(content, ""), checkPassword);
    EXPECT_EQ(deleteUser(content, "secret2"), passwordError);
    EXPECT_EQ(deleteUser(content, "secret1"), noError);
    EXPECT_EQ(deleteUser(content, "secret1"), unknown);
    EXPECT_EQ(statusOf(Api::login(kEmail, pwdForEmail, "secret1", nullopt)), -200);
    EXPECT_FALSE(QFile::exists(avatarPath));
}

TEST_F(AccountTest, StatusesAndNamesAreReadExactly)
{
    EXPECT_EQ(fromRawValue<QFLoginType>("DingDing"), QFLoginType::DingTalk);
    EXPECT_EQ(fromRawValue<QFLoginType>("Facebook"), nullopt);
    EXPECT_EQ(rawValue(QFLoginType::bindEmail), "bindEmail");
    // 4 is the wire type of pwdForEmail in the request rows but no raw value of the enum, so
    // neither can stand in for the other.
    EXPECT_EQ(fromRawValue<QFUserLoginMethod>(4), nullopt);
    // -230 has two meanings: a malformed address for codes and a deleted user for accounts. A
    // status has to be read with the enum that fits its request.
    EXPECT_EQ(fromRawValue<QFSMSErrorCode>(-230), QFSMSErrorCode::formatError);
    EXPECT_EQ(fromRawValue<QFSMSErrorCode>(200), nullopt);
    EXPECT_EQ(caseName(fromRawValue<QFUserErrorCode>(-230).value()), "userDelete");
    EXPECT_EQ(fromRawValue<QFUserErrorCode>(201), nullopt);
    EXPECT_FALSE(hub().storeSession({{"data", QJsonObject{{"user", QJsonObject{{"user_id", "7"}}}}}}));
}

TEST_F(AccountTest, MessagesFollowTheCodeAndTheWay)
{
    using Account = QFUserErrorCode;
    using Sms = QFSMSErrorCode;
    using enum QFLoginType;
    EXPECT_EQ(userErrorMessage(Account::passwordError, emailPassword), "The password is wrong");
    // userErrorMessage falls back to -231 where it has no text, while userErrorText shows the code
    // of the case itself, such as -221.
    EXPECT_EQ(userErrorMessage(Account::noError, WeChat), "Something went wrong: -231");
    EXPECT_EQ(userErrorText(Account::tokenError, WeChat), "Your login is no longer valid: 401");
    EXPECT_EQ(userErrorText(Account::accountDisable, WeChat), "Something went wrong: -221");
    EXPECT_THAT(userErrorText(Account::alreadyBoundAnotherUser, bindPhoneNumber).toStdString(),
                testing::HasSubstr("phone number"));
    EXPECT_THAT(smsErrorMessage(Sms::alreadyBoundAnotherUser, WeChat).toStdString(), testing::HasSubstr("email"));
    EXPECT_EQ(smsErrorMessage(Sms::parameterError, WeChat), "Something went wrong: -202");
    EXPECT_EQ(smsErrorMessage(Sms::hasRegistered, WeChat), "Something went wrong: -231");
    // The way decides whether a malformed address is called a phone number or an email.
    for (const QFLoginType way : {phoneNumberPassword, phoneForReset, phoneForRegister, bindPhoneNumber})
        EXPECT_EQ(smsErrorMessage(Sms::formatError, way), loginText("key_alert_invalidTelephone"));
    EXPECT_EQ(smsErrorMessage(Sms::formatError, emailForReset), loginText("key_alert_invalidEmail"));

    // Just the two userErrorMessage calls report usage. The event keeps the code 200 where the
    // text showed -231, and " mailbox" begins with a space.
    EXPECT_EQ(usageEvents("overseas_account_fail"),
              QList<QJsonObject>({{{"method", " mailbox"}, {"reason", "api error"}, {"code", "-205"}},
                                  {{"method", ""}, {"reason", "api error"}, {"code", "200"}}}));
}
