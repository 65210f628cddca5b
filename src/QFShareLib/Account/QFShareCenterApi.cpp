/*
 * Describes the requests of the account service without sending them. Every request is put
 * together in endpoint, which adds the language, the product id, the device hash and the bearer
 * token, if one is held. The login requests get there through logIn, which sets the "type" that
 * tells the service which kind of credentials follows. Since the token is read while a request is
 * being built, the session must be in place before a builder is called.
 */
#include "QFShareLib/Account/QFShareCenterApi.h"

#include "Platform/Core/Json.h"
#include "Platform/Core/Settings.h"
#include "QFCommonTools/DeviceFacts.h"
#include "QFProductInit/QFProductInit.h"

QFShareNetTools& QFShareNetTools::shared()
{
    // Created at first use and then shared, so all builders read the same token.
    static QFShareNetTools tools;
    return tools;
}

namespace QFShareCenterApi {

namespace {

using Http::Method;

/// The "type" of a login request. The service wants three of them as texts.
enum LoginKind {
    // The enum is unscoped so that a kind converts to its number by itself, both for JSON and for
    // QString::number.
    kPhoneCode = 1,
    kPhonePassword = 2,
    kEmailCode = 3,
    kEmailPassword = 4,
    kQQ = 5,
    kWeChat = 7,
    kQrCodeKey = 8,
    kDingTalk = 9,
    kGoogle = 10,
    kFacebook = 11,
    kTwitter = 12,
    kApple = 13,
    kApiToken = 15,
    kWebState = 17,
    kQrCodeScan = 19,
    kCarrier = 24,
    kGuest = 27,
};

constexpr int kPhonePlatform = 4;

QFApiProtocol endpoint(Method method, const QString& path, const QJsonObject& parameters)
{
    // Without a product configuration, or with one that has no id, the request carries product_id
    // 0.
    const std::optional<QFProductContent> product = QFProductInit::getAppConfig();
    QFApiProtocol api{domainType(),
                      {path, method, parameters},
                      {{"language", QFCommonTools::languageCode()},
                       {"product_id", product ? product->productID.value_or(0) : 0},
                       {"device_hash", QFCommonTools::deviceUUID()}}};
    // A request that is kept while the session changes goes on carrying the former token.
    if (const OptionalText& token = QFShareNetTools::shared().apiToken)
        api.headers = Http::Headers{authorization(*token)};
    return api;
}

QFApiProtocol logIn(const QJsonValue& type, QJsonObject parameters)
{
    // Overwrites a "type" that is already among the parameters. The object was passed by value, so
    // the caller's own stays unchanged.
    parameters["type"] = type;
    return endpoint(Method::Post, "v1/api/login", parameters);
}

QString userPath(std::optional<qint64> userID)
{
    // Without an id the path ends in "users/0"; no error is raised here.
    return "v1/api/users/" + QString::number(userID.value_or(0));
}

QString accountKey(bool isEmail)
{
    return isEmail ? "email" : "telephone";
}

/// Undefined for none, which leaves the key out of an object.
QJsonValue ifPresent(const OptionalText& text)
{
    return Json::encode(text);
}

} // namespace

QFBaseDomainType domainType()
{
    return QFBaseDomainType::common(QFCommonDomainType::user);
}

Http::Header authorization(const QString& token)
{
    return {"authorization", "Bearer " + token.toUtf8()};
}

QFApiProtocol sendVerificationCode(const QString& account, QFSMSScene useScene, bool isEmail,
                                   const OptionalText& countryCode)
{
    // A missing country code is sent as an empty text, for e-mail addresses too, and not left out.
    return endpoint(
        Method::Post, "v1/api/captcha",
        {{accountKey(isEmail), account}, {"country_code", countryCode.value_or("")}, {"scene", rawValue(useScene)}});
}

// The method decides both the key of the account and the type: pwdForEmail sends "email" with type
// 4, pwdLessForEmail "email" with type 3, pwdForTelephone "telephone" with type 2. Any other
// method counts as a login by phone code, type 1.
QFApiProtocol login(const QString& userConnection, QFUserLoginMethod method, const OptionalText& password,
                    const OptionalText& captcha, const OptionalText& region, const OptionalText& countryCode)
{
    using enum QFUserLoginMethod;
    const bool isEmail = method == pwdLessForEmail || method == pwdForEmail;
    QJsonObject parameters{{"region", region.value_or("CN")}, {accountKey(isEmail), userConnection}};
    // The password logins end here, so a captcha or country code that the caller passed along is
    // not sent.
    if (method == pwdForTelephone || method == pwdForEmail) {
        parameters.insert("password", ifPresent(password));
        return logIn(isEmail ? kEmailPassword : kPhonePassword, parameters);
    }
    parameters.insert("captcha", ifPresent(captcha));
    // Only the login by phone code carries a country code, empty if none was given.
    if (!isEmail)
        parameters["country_code"] = countryCode.value_or("");
    return logIn(isEmail ? kEmailCode : kPhoneCode, parameters);
}

QFApiProtocol register_(const QString& account, const QString& password, bool isEmail, const OptionalText& countryCode)
{
    // The service gets the same password twice, so a comparison of two typed passwords has to
    // happen before this call.
    QJsonObject parameters{{accountKey(isEmail), account}, {"password", password}, {"password_confirm", password}};
    // An e-mail registration is a password login, type 4, with the extra mark "register"; a phone
    // registration has its own path and therefore sets its type by hand.
    if (isEmail) {
        parameters["register"] = 1;
        return logIn(kEmailPassword, parameters);
    }
    parameters["type"] = kPhonePassword;
    // The default is "86" here, whereas login and resetPasswordLogin send an empty text.
    parameters["country_code"] = countryCode.value_or("86");
    return endpoint(Method::Post, "v1/api/register", parameters);
}

QFApiProtocol resetPasswordLogin(const QString& userConnection, bool isPhone, const QString& password,
                                 const QString& captcha, const OptionalText& countryCode)
{
    // accountKey asks for e-mail, so the phone flag is inverted.
    QJsonObject parameters{{accountKey(!isPhone), userConnection}, {"password", password}, {"captcha", captcha}};
    if (isPhone)
        parameters["country_code"] = countryCode.value_or("");
    return endpoint(Method::Put, "v1/api/users/password", parameters);
}

QFApiProtocol touristLogin()
{
    // The body names no account; endpoint adds the device hash as it does for every request.
    return logIn(kGuest, {{"os_name", QFCommonTools::deviceName()},
                          {"platform", kPhonePlatform},
                          {"os_version", QFCommonTools::systemVersion()}});
}

QFApiProtocol wechatLogin(const QString& code, const QString& account)
{
    return logIn(kWeChat, {{"provider", "weixin"}, {"code", code}, {"account", account}});
}

QFApiProtocol dingdingLogin(const QString& token, const QString& account)
{
    return logIn(kDingTalk, {{"provider", "dingtalk"}, {"is_native", "1"}, {"code", token}, {"account", account}});
}

QFApiProtocol thirdPartyLogin(const QString& provider, const OptionalText& account, const OptionalText& access_token,
                              const OptionalText& id_token)
{
    // Every provider other than "google" is sent with Facebook's type, 11, while its name goes out
    // unchanged. Those of the three optional values that are missing are left out of the body.
    return logIn(provider == "google" ? kGoogle : kFacebook, {{"provider", provider},
                                                              {"is_native", "1"},
                                                              {"account", ifPresent(account)},
                                                              {"access_token", ifPresent(access_token)},
                                                              {"id_token", ifPresent(id_token)}});
}

QFApiProtocol twitterLogin(const QString& user_name, const QString& access_token, const QString& secret,
                           const QString& account)
{
    return logIn(kTwitter, {{"provider", "twitter"},
                            {"is_native", "1"},
                            {"user_name", user_name},
                            {"access_token", access_token},
                            {"access_secret", secret},
                            {"account", account}});
}

QFApiProtocol appleLogin(const QString& token, const QString& user_name)
{
    return logIn(kApple, {{"provider", "apple"}, {"id_token", token}, {"nickname", user_name}});
}

QFApiProtocol QQLogin(const QString& token, qint64 appId, const QString& openid, const QString& unionid)
{
    // The numeric app id is sent as text.
    return logIn(
        kQQ, {{"access_token", token}, {"appid", QString::number(appId)}, {"openid", openid}, {"unionid", unionid}});
}

QFApiProtocol SYLogin(const QString& token, const QString& account, const QString& uuid)
{
    // The country code is fixed and already contains its plus sign; the uuid goes out under the
    // name "outId".
    return logIn(kCarrier,
                 {{"token", token}, {"country_code", "+86"}, {"region", "CN"}, {"outId", uuid}, {"account", account}});
}

QFApiProtocol bindingToPhone(const QString& account, const QString& captcha, std::optional<qint64> userID,
                             const OptionalText& countryCode)
{
    // The plus sign is added here, so the code must come without one: "86" becomes "+86", and a
    // missing code leaves a lone "+".
    return endpoint(Method::Put, userPath(userID) + "/contactinfo",
                    {{"telephone", account}, {"captcha", captcha}, {"country_code", '+' + countryCode.value_or("")}});
}

QFApiProtocol bindingToEmail(const QString& account, std::optional<qint64> userID, const OptionalText& region)
{
    // Uses the same path and method as bindingToPhone; the fields of the body make the difference,
    // and no captcha is sent.
    return endpoint(Method::Put, userPath(userID) + "/contactinfo",
                    {{"email", account}, {"region", region.value_or("CN")}, {"is_abroad", 1}});
}

QFApiProtocol getUserInfo(const QString& apiToken)
{
    // The token in the body is the one passed in. It may differ from the held token, which
    // endpoint uses for the authorization.
    return logIn(kApiToken, {{"api_token", apiToken}});
}

QFApiProtocol userChange(const OptionalText& nickName, const OptionalText& avatar, qint64 userID)
{
    return endpoint(Method::Put, userPath(userID), {{"nickname", ifPresent(nickName)}, {"avatar", ifPresent(avatar)}});
}

QFApiProtocol deleteUser(qint64 userID, const OptionalText& password)
{
    // A missing password is sent as an empty text, so the key is always there.
    return endpoint(Method::Delete, userPath(userID), {{"password", password.value_or("")}});
}

QFApiProtocol getWechatQrcode(const OptionalText& accountID)
{
    return endpoint(Method::Get, "v1/api/qrcode", {{"account", accountID.value_or("orvanta")}});
}

QFApiProtocol loginByQrcodeKey(const QString& key, bool isAppScan)
{
    // A scan by the app sends type "19" with "hash_key", the other login type "8" with
    // "qrcode_key".
    return logIn(QString::number(isAppScan ? kQrCodeScan : kQrCodeKey), {{isAppScan ? "hash_key" : "qrcode_key", key}});
}

QFApiProtocol getThirdLoginUrl(QFLoginType type, const OptionalText& accountID)
{
    static const std::map<QFLoginType, std::pair<LoginKind, QString>> providers = {
        {QFLoginType::DingTalk, {kDingTalk, "dingtalk"}},
        {QFLoginType::QQ, {kQQ, "qq"}},
        {QFLoginType::facebook, {kFacebook, "facebook"}},
        {QFLoginType::google, {kGoogle, "google"}},
        {QFLoginType::twitter, {kTwitter, "twitter"}}};

    // The number 0 here, unlike the text "1" that the native logins send.
    QJsonObject parameters{{"is_native", 0}};
    // A way without an entry is no error here: its request carries "is_native" alone, without type
    // or provider.
    if (const auto found = providers.find(type); found != providers.end()) {
        const auto& [kind, provider] = found->second;
        parameters["type"] = kind;
        parameters["provider"] = provider;
        // Without an account id, Twitter gets "v1" and the other four get "default".
        parameters["account"] = accountID.value_or(kind == kTwitter ? "v1" : "default");
        // Only DingTalk and QQ are told where to return to.
        if (kind == kDingTalk || kind == kQQ)
            parameters["jump_url"] = Settings::text("pages/login_return");
    }
    return endpoint(Method::Get, "v1/api/authentication", parameters);
}

QFApiProtocol loginByThirdLoginStateKey(const QString& state)
{
    return logIn(QString::number(kWebState), {{"state", state}});
}

QFApiProtocol uploadAvatar()
{
    return endpoint(Method::Get, {}, {});
}

} // namespace QFShareCenterApi
