/*
 * Holds the half of a login that the platform managers share: the trade of a credential for a
 * session, the usage events and the notices. A manager comes in through exchange or
 * handOverAndExchange when it has a credential, or through one of the fail methods when it has
 * none. The outcome goes to the stored loginClosure, so setClosures has to run before a login
 * starts.
 */
#include "QFShareLib/Login/QFLoginBaseManager.h"

#include "Platform/Sdk/Login/SocialSdks.h"
#include "QFCommonTools/QFNetwork.h"
#include "QFProductInit/QFProductInit.h"
#include "QFShareLib/Kit/LoginHelpers.h"
#include "QFShareLib/Kit/ToastNotice.h"
#include "QFShareLib/Login/QFLoginManagerCenter.h"

namespace {

// Serves both as the code in the failure event and as the case that showPlatformNotice looks for.
constexpr int kNotInstalled = -5001;

} // namespace

void QFLoginBaseManager::setClosures(ResultClosure result, ResultClosure handOver)
{
    loginClosure = std::move(result);
    thirdPartyLoginCloure = std::move(handOver);
}

QString QFLoginBaseManager::accountName(const QString& ofThisProduct, const QString& fallback) const
{
    if (configMaker && configMaker->accountID)
        return *configMaker->accountID;
    const std::optional<QFProductContent> product = QFProductInit::getAppConfig();
    // With a product ID present the caller's own name is used. If the product or its ID is
    // missing, the fallback is.
    return product && product->productID ? ofThisProduct : fallback;
}

void QFLoginBaseManager::showAccountFailureNotice(const std::optional<QFError>& error)
{
    const std::optional<QString> connectionFailure = error ? error->connectionFailure() : std::nullopt;
    // Later, since a screen clears the notices when it hears the result.
    postToMain(
        [text = connectionFailure.value_or(loginText("key_alert_loginFailed"))] { ToastNotice::showText(text); });
}

void QFSocialLoginManager::exchange(const QFApiProtocol& request, int platformError)
{
    QFNetwork::shared().request(request, [this, platformError](const QFResult<QJsonObject>& reply) {
        const auto failWith = [&](const std::optional<QFError>& error) {
            // platformError is what the platform's app answered before this request. A refusal
            // gets its own notice, a cancellation gets none, and anything else is told as a failed
            // account request.
            if (platformError == SocialError::kDenied)
                postToMain([this] { showPlatformNotice(SocialError::kDenied); });
            else if (platformError != SocialError::kCancelled)
                showAccountFailureNotice(error);
            fail();
        };
        // Only a failed request sends a failure event. A reply whose session cannot be stored ends
        // in failWith without one.
        if (!reply) {
            reportLoginFailure(m_platform.failureMethod, FailureReason::api, QString::number(reply.error().code),
                               m_platform.region);
            return failWith(reply.error());
        }
        componentLog(m_platform.logName + " 登录 数据回调 " + Json::serialize(*reply));
        // Stored before the session is, so the type stays recorded even when storeSession then
        // fails.
        storeLastLoginType(m_platform.lastLoginType);
        if (!QFLoginManagerCenter::shared().storeSession(*reply))
            return failWith(std::nullopt);
        notify(loginClosure, true);
        reportLoginSuccess(m_platform.successMethod, m_platform.region);
    });
}

void QFSocialLoginManager::handOverAndExchange(const QFApiProtocol& request, int platformError)
{
    notify(thirdPartyLoginCloure, true);
    exchange(request, platformError);
}

void QFSocialLoginManager::fail()
{
    notify(loginClosure, false);
}

void QFSocialLoginManager::reportSdkError(const QString& code) const
{
    reportLoginFailure(m_platform.failureMethod, FailureReason::sdk, code, m_platform.region);
}

void QFSocialLoginManager::failWithSdkError(const QString& code)
{
    // The event goes out before the closure runs, so it is sent whatever the caller does on
    // hearing the result.
    reportSdkError(code);
    fail();
}

void QFSocialLoginManager::failWithAnswer(int errorCode)
{
    // Later, since a screen clears the notices when it hears the result.
    postToMain([this, errorCode] { showPlatformNotice(errorCode); });
    failWithSdkError(QString::number(errorCode));
}

void QFSocialLoginManager::failAsNotInstalled()
{
    // The result goes first and the notice second, because a screen that clears the notices on
    // hearing the result would wipe out an earlier one.
    failWithSdkError(QString::number(kNotInstalled));
    showPlatformNotice(kNotInstalled);
}

void QFSocialLoginManager::showPlatformNotice(int code) const
{
    // Any code other than these two passes silently, so callers may hand over whatever the
    // platform answered.
    if (code == kNotInstalled)
        ToastNotice::showText(loginText(m_platform.notInstalledKey, code));
    else if (code == SocialError::kDenied)
        ToastNotice::showText(loginText("ket_alert_authDenied", code));
}

void QFSocialLoginManager::showSdkFailureNotice() const
{
    // Without an error this gives the general login failure text. It is posted for later, so
    // callers may call it before they end the login.
    showAccountFailureNotice(std::nullopt);
}
