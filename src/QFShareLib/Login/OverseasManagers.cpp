/*
 * Runs the Facebook, Google, Twitter and Apple logins, along with what Facebook and Twitter need
 * for sharing. Each manager is a static object that asks its SDK for a credential and passes it to
 * handOverAndExchange, which signals the hand-over and trades the credential for a session.
 * Facebook, Google and Twitter need their settings in configMaker before registerSDK runs, since
 * without them it only writes a log line. Google and Twitter take the closures in login, whereas
 * Facebook and Apple use those set beforehand through setClosures.
 */
#include "QFShareLib/Login/OverseasManagers.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/Json.h"
#include "Platform/UI/PhoneWindow.h"
#include "QFCommonTools/Log.h"
#include "QFShareLib/Account/QFShareCenterApi.h"
#include "QFShareLib/Kit/LoginHelpers.h"

using QFCommonTools::logI;

namespace {

// Reported as the SDK failure code when Apple's credential has no identity token, or one that is
// not valid UTF-8.
constexpr int kNoIdentityToken = -6;
/// Apple's code for an authorisation that the user cancelled.
constexpr int kAppleCancelled = 1001;

} // namespace

QFFacebookLoginManager& QFFacebookLoginManager::shared()
{
    static QFFacebookLoginManager manager;
    return manager;
}

QFFacebookLoginManager::QFFacebookLoginManager()
    : QFSocialLoginManager({QFLastLoginType::FaceBook, EventRegion::overseas, "Facebook", "Facebook", "Facebook"})
{
}

void QFFacebookLoginManager::registerSDK()
{
    if (!configMaker)
        return componentLog("未进行Facebook登录初始化");
    FacebookSdk::shared().setAppId(configMaker->appID);
    componentLog("Facebook SDK 版本号：14.0.0");
    componentLog("Facebook登录初始化成功");
}

void QFFacebookLoginManager::startFacebookLogin()
{
    // So that an earlier login is not reused.
    FacebookSdk::shared().logOut();
    // Binding a bare `this` holds because the manager is a function-local static, so it is still
    // there whenever the SDK answers.
    FacebookSdk::shared().logIn({"public_profile", "email"}, PhoneWindow::shared().rootScreen(),
                                std::bind_front(&QFFacebookLoginManager::handleResult, this));
}

void QFFacebookLoginManager::handleResult(const Result<FacebookSdk::LoginResult>& result)
{
    // There are three endings: an SDK error, a token, or neither. The error gets a notice and an
    // event, and only the token leads on to the account request.
    if (!result) {
        showSdkFailureNotice();
        return failWithSdkError(result.error().message);
    }
    if (result->accessToken) {
        componentLog("获取Facebook登录授权信息成功");
        // Facebook fills the access token and leaves the last argument null. Google does the
        // reverse with its ID token, so the order of these arguments matters.
        return handOverAndExchange(
            QFShareCenterApi::thirdPartyLogin("facebook", accountName(), result->accessToken, std::nullopt));
    }
    // Neither an error nor a token came back. The closure hears false without a notice, and only a
    // cancellation adds a failure event.
    fail();
    if (result->isCancelled) {
        reportSdkError(QString::number(SocialError::kCancelled));
        logI("Facebook 登录失败，Error Code : -2");
    }
}

FacebookSdk::ShareDelegate QFFacebookLoginManager::shareDelegate()
{
    return {.didComplete =
                [](const QVariantMap& results) {
                    printLine(Json::serialize(QJsonObject::fromVariantMap(results)));
                    printLine("分享结果");
                },
            .didFail = [](const Error&) { printLine("分享失败"); },
            .didCancel = [] { printLine("取消分享"); }};
}

QString QFFacebookLoginManager::accountName() const
{
    // A configured account ID wins. Otherwise this gives "tarvex" if the product has an ID, and an
    // empty string if it has none.
    return QFLoginBaseManager::accountName("tarvex");
}

QFGoogleLoginManager& QFGoogleLoginManager::shared()
{
    static QFGoogleLoginManager manager;
    return manager;
}

QFGoogleLoginManager::QFGoogleLoginManager()
    : QFSocialLoginManager({QFLastLoginType::Google, EventRegion::overseas, "Google", "Google", "google"})
{
}

void QFGoogleLoginManager::registerSDK()
{
    if (!configMaker)
        return componentLog("未进行Google登录初始化");
    signInConfig = GoogleSdk::Configuration{configMaker->appID};
    componentLog("Google登录初始化完成");
}

void QFGoogleLoginManager::login(Screen* presenter, ResultClosure result, ResultClosure handOver)
{
    // `result` is copied rather than moved because handleUser below keeps its own copy.
    setClosures(result, std::move(handOver));
    // signInConfig stays empty until registerSDK has run with settings. Such a login ends at once
    // with false, without a notice or an event.
    if (!signInConfig)
        return fail();
    // A failure goes to the captured `result`, so it reaches the caller that began this login even
    // if setClosures has run since. A success goes through the stored closures instead.
    const auto handleUser = [this, result](const Result<GoogleSdk::User>& user) {
        if (!user) {
            componentLog("获取Google授权失败");
            // A cancellation shows no notice, but it is still reported as an event and still ends
            // the login with false.
            if (user.error().code != SocialError::kCancelled)
                showSdkFailureNotice();
            reportSdkError(user.error().message);
            return notify(result, false);
        }
        componentLog("获取Google登录授权信息成功");
        // A user without an ID token does not stop the login here: the placeholder text is sent,
        // and the account service's reply decides the outcome.
        handOverAndExchange(
            QFShareCenterApi::thirdPartyLogin("google", std::nullopt, std::nullopt, user->idToken.value_or("unknow")));
    };
    GoogleSdk::shared().signIn(*signInConfig, presenter ? presenter : currentViewController(), handleUser);
}

QFTwitterLoginManager& QFTwitterLoginManager::shared()
{
    static QFTwitterLoginManager manager;
    return manager;
}

QFTwitterLoginManager::QFTwitterLoginManager()
    : QFSocialLoginManager({QFLastLoginType::Twitter, EventRegion::overseas, "Twitter", "Twitter", "twitter"})
{
}

void QFTwitterLoginManager::registerSDK()
{
    // The settings must be a QFTwitterConfigMaker. With any other kind in configMaker the cast
    // gives null, and Twitter counts as not configured.
    if (!config<QFTwitterConfigMaker>())
        return componentLog("未进行Twitter登录初始化");
    componentLog("Twitter 版本号：" + TwitterSdk::shared().version());
    startIfConfigured();
    componentLog("Twitter登录初始化");
}

bool QFTwitterLoginManager::startIfConfigured()
{
    if (const auto* settings = config<QFTwitterConfigMaker>())
        TwitterSdk::shared().start(settings->appID, settings->appSecret);
    return true;
}

void QFTwitterLoginManager::login(ResultClosure result, ResultClosure handOver)
{
    setClosures(std::move(result), std::move(handOver));
    TwitterSdk& sdk = TwitterSdk::shared();
    // Every saved user is logged out before the new login starts, so the session that arrives
    // belongs to this attempt.
    for (const QString& userId : sdk.savedUserIds()) {
        printLine("已保存的用户UserID : " + userId);
        sdk.logOut(userId);
    }
    sdk.logIn(std::bind_front(&QFTwitterLoginManager::handleSession, this));
}

void QFTwitterLoginManager::handleSession(const Result<std::optional<TwitterSdk::Session>>& result)
{
    // An SDK error and a success without a session both become nullopt here, so the code below
    // serves both and has to ask `result` which one it was.
    if (const auto session = result.valueOr(std::nullopt)) {
        return handOverAndExchange(QFShareCenterApi::twitterLogin(session->userName, session->authToken,
                                                                  session->authTokenSecret, accountName()));
    }
    logI("Twitter 登录失败，Error Code : " + (result ? QString() : result.error().message));
    // A true `result` at this point means success without a session. That gets the notice and is
    // reported as "0", while a cancellation is reported without a notice.
    if (result || result.error().code != SocialError::kCancelled)
        showSdkFailureNotice();
    failWithSdkError(result ? "0" : result.error().message);
}

QString QFTwitterLoginManager::accountName() const
{
    // Both the product's name and the fallback are empty, so without a configured account ID the
    // name is empty too.
    return QFLoginBaseManager::accountName({});
}

void QFTwitterLoginManager::shareWithComposer(const QString& text, const QString& url, const QImage& image,
                                              Screen* presenter)
{
    // Text that is not a strictly valid URL, such as a link with a raw space or an empty string,
    // is left out, and the composer opens with the rest.
    const bool isAddress = QUrl(url, QUrl::StrictMode).isValid();
    TwitterSdk::shared().showComposer(
        {.kind = ShareMessage::Kind::text, .title = text, .url = isAddress ? url : QString(), .thumbnail = image},
        presenter, [](TwitterSdk::ComposerResult result) {
            printLine(result == TwitterSdk::ComposerResult::done ? "分享完成" : "分享取消");
        });
}

QFAppleIDLoginManager& QFAppleIDLoginManager::shared()
{
    static QFAppleIDLoginManager manager;
    return manager;
}

QFAppleIDLoginManager::QFAppleIDLoginManager()
    : QFSocialLoginManager({QFLastLoginType::Apple, EventRegion::device, "Apple", "Apple", "Apple"})
{
}

void QFAppleIDLoginManager::sendAuthRequest()
{
    printLine("QFAppleIDLoginManager sendAuthRequest");
    // This check comes before any closure is signalled, so below version 13 the caller hears
    // nothing at all.
    if (!DeviceProfile::isSystemAtLeast(13))
        return;
    // The hand-over is signalled before Apple has answered, unlike in the other logins. When a
    // credential arrives, handOverAndExchange signals it again.
    notify(thirdPartyLoginCloure, true);
    AppleIdSdk::shared().authorize({AppleIdSdk::Scope::fullName, AppleIdSdk::Scope::email},
                                   [this](const Result<std::optional<AppleIdSdk::Credential>>& result) {
                                       // Any error is reported with its code, and only a
                                       // cancellation goes without a notice. A result that holds
                                       // no credential ends the login with false alone.
                                       if (!result) {
                                           if (result.error().code != kAppleCancelled)
                                               showSdkFailureNotice();
                                           return failWithSdkError(QString::number(result.error().code));
                                       }
                                       *result ? handleCredential(**result) : fail();
                                   });
}

void QFAppleIDLoginManager::handleCredential(const AppleIdSdk::Credential& credential)
{
    const QString name = credential.givenName + ' ' + credential.familyName;
    // Two empty parts leave just the joining space, which counts as no name. A given name of "Li"
    // with no family name gives "Li ", which does count as one.
    const bool hasName = name != " ";
    logI("User Id - " + credential.user);
    logI("User Name - " + (hasName ? name : "N/A"));
    logI("User Email - " + credential.email.value_or("N/A"));
    logI("Real User Status - " + QString::number(credential.realUserStatus));
    // The null test must come first, since the UTF-8 test and the request below both dereference
    // the token.
    if (!credential.identityToken || !credential.identityToken->isValidUtf8())
        return failWithSdkError(QString::number(kNoIdentityToken));
    // Apple passes on the name and email only when the user first authorises the app, so later
    // logins usually fall back to an empty string here.
    handOverAndExchange(
        QFShareCenterApi::appleLogin(*credential.identityToken, hasName ? name : credential.email.value_or("")));
}
