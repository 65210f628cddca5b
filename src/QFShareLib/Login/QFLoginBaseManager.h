#pragma once

#include "Platform/Sdk/Login/SocialSdks.h"
#include "QFCommonTools/QFError.h"
#include "QFShareLib/Account/LoginReports.h"
#include "QFShareLib/Configuration.h"

#include <memory>

struct QFApiProtocol;

/// The base of the managers that log in through a platform's SDK. Each is one object for the life of the process.
class QFLoginBaseManager {
public:
    using ResultClosure = std::function<void(bool)>;

    /// Hears how the login ended.
    ResultClosure loginClosure;
    /// Hears true when the platform has done its part.
    ResultClosure thirdPartyLoginCloure;
    /// Null for a platform that the app has not configured.
    std::shared_ptr<QFBaseConfigMaker> configMaker;

    /// A login that is still under way reports to the new ones.
    void setClosures(ResultClosure result, ResultClosure handOver);

    /// Null unless the settings are of that kind.
    template <typename Maker>
    const Maker* config() const
    {
        return dynamic_cast<const Maker*>(configMaker.get());
    }

protected:
    /// The product's name at the login service: the configured one, else that of this product, else `fallback`.
    QString accountName(const QString& ofThisProduct, const QString& fallback = {}) const;
    /// Tells the user that the login's account request failed: a failed connection in its own words, anything else as
    /// a failed login. Without an error, as when the reply held no usable session, it is a failed login too.
    static void showAccountFailureNotice(const std::optional<QFError>& error);
};

/// What the social logins have in common: their usage events, and the way from a credential to a session.
class QFSocialLoginManager : public QFLoginBaseManager {
protected:
    struct Platform {
        QFLastLoginType lastLoginType;
        EventRegion region;
        QString failureMethod;
        QString successMethod;
        /// What the log calls it.
        QString logName;
        /// For a platform that needs its own app.
        QString notInstalledKey;
    };

    explicit QFSocialLoginManager(Platform platform) : m_platform(std::move(platform)) {}

    /// Sends the account request and ends the login with its outcome. A failure is told, unless the platform's own
    /// answer, which the request passes on, was a cancellation; for a refusal it tells that.
    void exchange(const QFApiProtocol& request, int platformError = SocialError::kNone);
    /// Signals the hand-over first.
    void handOverAndExchange(const QFApiProtocol& request, int platformError = SocialError::kNone);

    void fail();
    void reportSdkError(const QString& code) const;
    void failWithSdkError(const QString& code);
    /// For an answer from the platform's app; a notice follows.
    void failWithAnswer(int errorCode);
    void failAsNotInstalled();
    /// Only a missing app and a refusal have one.
    void showPlatformNotice(int code) const;
    /// Tells the user that the platform's SDK did not log them in. A login that they cancelled needs no word.
    void showSdkFailureNotice() const;

private:
    const Platform m_platform;
};
