#pragma once

// The social login and share SDKs, with just the calls that the app makes. They are for the main thread, and no
// answer comes before the call has returned.
//
// The stand-ins ask the user, in a sheet, whether to allow, fail or cancel. Those of WeChat, QQ and DingTalk then
// answer as another app would, by an address in the app's own scheme. They count as installed when the device profile
// lists "weixin", "mqq" or "tim", and "dingtalk". What is shared goes to the `SdkJournal` "share".

#include "Platform/Core/MainQueue.h"
#include "Platform/Core/Result.h"
#include "Platform/Sdk/Login/SharedSdk.h"

#include <QImage>
#include <QUrl>
#include <QVariantMap>

#include <optional>

class Screen;

/// The error codes in the answers of WeChat, QQ and DingTalk.
namespace SocialError {
inline constexpr int kNone = 0;
inline constexpr int kCancelled = -2;
inline constexpr int kDenied = -4;
} // namespace SocialError

struct ShareMessage {
    enum class Kind { text, webPage, image, imageSet, miniProgram };

    struct MiniProgram {
        QString userName;
        QString path;
        bool withShareTicket = false;
    };

    Kind kind = Kind::webPage;
    QString title;
    QString description;
    QString url;
    /// Encoded.
    QList<QByteArray> images;
    QImage thumbnail;
    /// Always the released version.
    MiniProgram miniProgram;
};

/// What WeChat or DingTalk says when it returns to the app.
struct SocialAnswer {
    enum class Kind { authorization, share, other };
    using Handler = std::function<void(const SocialAnswer&)>;

    Kind kind = Kind::other;
    int errorCode = SocialError::kNone;
    QString code;
    /// That of the request which is answered.
    QString state;
};

class WeChatSdk : public SharedSdk<WeChatSdk> {
public:
    enum class Scene { chat, timeline };
    using Completion = std::function<void(bool wasPassedOn)>;

    static std::unique_ptr<WeChatSdk> makeStandIn();

    virtual QString version() const = 0;
    virtual bool registerApp(const QString& appId, const QString& universalLink) = 0;
    virtual void startLog(int level, std::function<void(const QString&)> write) = 0;
    virtual bool isAppInstalled() const = 0;
    virtual bool isApiSupported() const = 0;
    virtual void sendAuthorization(const QString& scope, const QString& state, Completion completion) = 0;
    virtual void sendMessage(const ShareMessage& message, Scene scene, Completion completion) = 0;
    virtual bool handleOpenUrl(const QUrl& url, const SocialAnswer::Handler& handler) = 0;
    virtual bool handleUniversalLink(const QUrl& url, const SocialAnswer::Handler& handler) = 0;
};

class DingTalkSdk : public SharedSdk<DingTalkSdk> {
public:
    static std::unique_ptr<DingTalkSdk> makeStandIn();

    virtual bool registerApp(const QString& appId, const QString& description) = 0;
    virtual bool isAppInstalled() const = 0;
    /// These two tell whether the request was accepted.
    virtual bool sendAuthorization(const QString& bundleId) = 0;
    virtual bool sendMessage(const ShareMessage& message) = 0;
    virtual bool handleOpenUrl(const QUrl& url, const SocialAnswer::Handler& handler) = 0;
};

class QQSdk : public SharedSdk<QQSdk> {
public:
    struct Delegate {
        Action didLogin;
        std::function<void(bool isCancelled)> didNotLogin;
        Action didLoseNetwork;
        Action didGetUnionId;
    };

    /// The texts are empty while they are unknown.
    struct Credentials {
        QString accessToken;
        QString openId;
        QString unionId;
    };

    class Authorization {
    public:
        virtual ~Authorization() = default;
        virtual void setUniversalLink(const QString& link) = 0;
        virtual bool authorize(const QStringList& permissions) = 0;
        virtual void requestUnionId() = 0;
        virtual Credentials credentials() const = 0;
    };

    static std::unique_ptr<QQSdk> makeStandIn();

    virtual int version() const = 0;
    virtual void setUserAgreed(bool hasAgreed) = 0;
    /// Null when the SDK refuses.
    virtual std::shared_ptr<Authorization> makeAuthorization(const QString& appId, Delegate delegate) = 0;
    virtual bool isQQInstalled() const = 0;
    virtual bool isTimInstalled() const = 0;
    virtual void sendMessage(const ShareMessage& message) = 0;
    virtual bool canHandleUrl(const QUrl& url) const = 0;
    /// The answers to shares go to `shareAnswers`; those to logins, to the authorisation's delegate.
    virtual bool handleOpenUrl(const QUrl& url, const SocialAnswer::Handler& shareAnswers) = 0;
    virtual bool canHandleUniversalLink(const QUrl& url) const = 0;
    virtual bool handleUniversalLink(const QUrl& url, const SocialAnswer::Handler& shareAnswers) = 0;
};

class FacebookSdk : public SharedSdk<FacebookSdk> {
public:
    struct LoginResult {
        std::optional<QString> accessToken;
        bool isCancelled = false;
    };
    /// Hears how a share dialog ended.
    struct ShareDelegate {
        std::function<void(const QVariantMap& results)> didComplete;
        std::function<void(const Error& error)> didFail;
        Action didCancel;
    };

    static std::unique_ptr<FacebookSdk> makeStandIn();

    virtual void setAppId(const QString& appId) = 0;
    virtual void logOut() = 0;
    virtual void logIn(const QStringList& permissions, Screen* presenter,
                       std::function<void(const Result<LoginResult>&)> completion) = 0;
    virtual void showShareDialog(const QUrl& link, ShareDelegate delegate) = 0;
    virtual void didFinishLaunching(const QVariantMap& options) = 0;
    virtual bool openUrl(const QUrl& url, const QVariantMap& options) = 0;
    virtual bool continueUserActivity(const QUrl& webpageUrl) = 0;
};

class GoogleSdk : public SharedSdk<GoogleSdk> {
public:
    struct Configuration {
        QString clientId;
    };
    struct User {
        std::optional<QString> idToken;
    };

    static std::unique_ptr<GoogleSdk> makeStandIn();

    virtual void signIn(const Configuration& configuration, Screen* presenter,
                        std::function<void(const Result<User>&)> completion) = 0;
};

class TwitterSdk : public SharedSdk<TwitterSdk> {
public:
    struct Session {
        QString authToken;
        QString authTokenSecret;
        QString userName;
        QString userId;
    };
    /// What the composer's completion hears.
    enum class ComposerResult { cancelled = 0, done = 1 };

    static std::unique_ptr<TwitterSdk> makeStandIn();

    virtual QString version() const = 0;
    virtual void start(const QString& consumerKey, const QString& consumerSecret) = 0;
    virtual QStringList savedUserIds() const = 0;
    virtual void logOut(const QString& userId) = 0;
    virtual void logIn(std::function<void(const Result<std::optional<Session>>&)> completion) = 0;
    virtual void showComposer(const ShareMessage& message, Screen* presenter,
                              std::function<void(ComposerResult)> completion) = 0;
    virtual bool openUrl(const QUrl& url, const QVariantMap& options) = 0;
};

class AppleIdSdk : public SharedSdk<AppleIdSdk> {
public:
    enum class Scope { fullName, email };

    struct Credential {
        QString user;
        QString givenName;
        QString familyName;
        std::optional<QString> email;
        int realUserStatus = 0;
        std::optional<QByteArray> identityToken;
    };

    static std::unique_ptr<AppleIdSdk> makeStandIn();

    /// Yields none for a credential that is no Apple ID's.
    virtual void authorize(const QList<Scope>& scopes,
                           std::function<void(const Result<std::optional<Credential>>&)> completion) = 0;
};
