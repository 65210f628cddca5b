#pragma once

#include "QFCommonTools/QFApiManager.h"
#include "QFShareLib/Records/LoginVocabulary.h"

struct QFShareNetTools {
    static QFShareNetTools& shared();

    /// The bearer token of the account API. It follows the hub's session, and nothing else writes it.
    std::optional<QString> apiToken;
};

/// The account service's requests, for `QFNetwork`. Each carries the token that is held as it is made, and without one
/// goes through the app's interceptor. Nothing is validated.
namespace QFShareCenterApi {

using OptionalText = std::optional<QString>;

QFBaseDomainType domainType();
Http::Header authorization(const QString& token);

QFApiProtocol sendVerificationCode(const QString& account, QFSMSScene useScene, bool isEmail,
                                   const OptionalText& countryCode = {});

/// `userConnection` is the phone number or e-mail address.
QFApiProtocol login(const QString& userConnection, QFUserLoginMethod method, const OptionalText& password,
                    const OptionalText& captcha, const OptionalText& region = {}, const OptionalText& countryCode = {});
QFApiProtocol register_(const QString& account, const QString& password, bool isEmail,
                        const OptionalText& countryCode = {});
QFApiProtocol resetPasswordLogin(const QString& userConnection, bool isPhone, const QString& password,
                                 const QString& captcha, const OptionalText& countryCode = {});
QFApiProtocol touristLogin();

/// In the platforms' logins, `account` is the product's account name at the login service.
QFApiProtocol wechatLogin(const QString& code, const QString& account);
QFApiProtocol dingdingLogin(const QString& token, const QString& account);
QFApiProtocol thirdPartyLogin(const QString& provider, const OptionalText& account, const OptionalText& access_token,
                              const OptionalText& id_token);
QFApiProtocol twitterLogin(const QString& user_name, const QString& access_token, const QString& secret,
                           const QString& account);
QFApiProtocol appleLogin(const QString& token, const QString& user_name);
QFApiProtocol QQLogin(const QString& token, qint64 appId, const QString& openid, const QString& unionid);
QFApiProtocol SYLogin(const QString& token, const QString& account, const QString& uuid);

/// These two are answered with a bare `QFUser`.
QFApiProtocol bindingToPhone(const QString& account, const QString& captcha, std::optional<qint64> userID,
                             const OptionalText& countryCode);
QFApiProtocol bindingToEmail(const QString& account, std::optional<qint64> userID, const OptionalText& region);

QFApiProtocol getUserInfo(const QString& apiToken);
QFApiProtocol userChange(const OptionalText& nickName, const OptionalText& avatar, qint64 userID);
QFApiProtocol deleteUser(qint64 userID, const OptionalText& password);

// Logins by QR code and through the web. The return address is the setting "pages/login_return".

QFApiProtocol getWechatQrcode(const OptionalText& accountID);
QFApiProtocol loginByQrcodeKey(const QString& key, bool isAppScan);
QFApiProtocol getThirdLoginUrl(QFLoginType type, const OptionalText& accountID);
QFApiProtocol loginByThirdLoginStateKey(const QString& state);

/// Only the domain and the headers: the upload itself is a multipart request of `QFShareLib::uploadAvatar`.
QFApiProtocol uploadAvatar();

} // namespace QFShareCenterApi
