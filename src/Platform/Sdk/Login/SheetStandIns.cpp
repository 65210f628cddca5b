// The stand-ins for the SDKs that stay in the app and answer through a completion.

#include "Platform/Core/Crypto.h"
#include "Platform/Sdk/Login/StandIn.h"

#include <QUuid>

namespace {

using StandIn::Choice;

/// The platform's codes for a login that failed and for one that was cancelled.
struct ErrorCodes {
    int failed = -1;
    int cancelled = SocialError::kCancelled;
};

/// Asks the user and yields `allowed` or an error. An SDK that is not set up fails without asking.
template <typename T>
void logInAs(const QString& platform, bool isSetUp, const T& allowed, std::function<void(const Result<T>&)> completion,
             ErrorCodes codes = {})
{
    if (!isSetUp)
        return postToMain([=] { completion(Error{"The SDK is not set up", codes.failed}); });
    StandIn::askToLogIn(platform, [=](Choice choice) {
        if (choice == Choice::allow)
            completion(allowed);
        else if (choice == Choice::cancel)
            completion(Error{"The user cancelled the login", codes.cancelled});
        else
            completion(Error{"The login failed", codes.failed});
    });
}

QString userId()
{
    return Crypto::md5Hex(StandIn::userName().toUtf8());
}

class FacebookStandIn : public FacebookSdk {
public:
    void setAppId(const QString& appId) override { m_isSetUp = !appId.isEmpty(); }
    void logOut() override {}
    void didFinishLaunching(const QVariantMap&) override {}
    bool openUrl(const QUrl&, const QVariantMap&) override { return false; }
    bool continueUserActivity(const QUrl&) override { return false; }

    void logIn(const QStringList&, Screen*, std::function<void(const Result<LoginResult>&)> completion) override
    {
        logInAs<LoginResult>("facebook", m_isSetUp, {StandIn::credential("facebook")},
                             [completion](const Result<LoginResult>& result) {
                                 const bool isCancelled = !result && result.error().code == SocialError::kCancelled;
                                 completion(isCancelled ? LoginResult{.isCancelled = true} : result);
                             });
    }

    void showShareDialog(const QUrl& link, ShareDelegate delegate) override
    {
        if (!m_isSetUp)
            return;
        StandIn::askToShare("facebook", {.url = link.toString()}, {}, [delegate](Choice choice) {
            if (choice == Choice::allow)
                notify(delegate.didComplete,
                       QVariantMap{{"postId", Crypto::md5Hex(QUuid::createUuid().toByteArray())}});
            else if (choice == Choice::fail)
                notify(delegate.didFail, Error{"The share failed"});
            else
                notify(delegate.didCancel);
        });
    }

private:
    bool m_isSetUp = false;
};

class GoogleStandIn : public GoogleSdk {
public:
    void signIn(const Configuration& configuration, Screen*,
                std::function<void(const Result<User>&)> completion) override
    {
        logInAs<User>("google", !configuration.clientId.isEmpty(), {StandIn::credential("google")}, completion);
    }
};

class TwitterStandIn : public TwitterSdk {
public:
    QString version() const override { return StandIn::kVersion; }
    void start(const QString& key, const QString& secret) override { m_isSetUp = !key.isEmpty() && !secret.isEmpty(); }
    QStringList savedUserIds() const override { return m_savedUserIds; }
    void logOut(const QString& userId) override { m_savedUserIds.removeAll(userId); }
    bool openUrl(const QUrl&, const QVariantMap&) override { return false; }

    void logIn(std::function<void(const Result<std::optional<Session>>&)> completion) override
    {
        const Session session{StandIn::credential("twitter"), StandIn::credential("twitter-secret"),
                              StandIn::userName(), userId()};
        logInAs<std::optional<Session>>("twitter", m_isSetUp, session,
                                        [this, completion](const Result<std::optional<Session>>& result) {
                                            if (result && *result && !m_savedUserIds.contains((*result)->userId))
                                                m_savedUserIds << (*result)->userId;
                                            completion(result);
                                        });
    }

    void showComposer(const ShareMessage& message, Screen*, std::function<void(ComposerResult)> completion) override
    {
        if (!m_isSetUp)
            return;
        StandIn::askToShare("twitter", message, {}, [completion](Choice choice) {
            notify(completion, choice == Choice::allow ? ComposerResult::done : ComposerResult::cancelled);
        });
    }

private:
    bool m_isSetUp = false;
    /// The sessions that the SDK keeps between logins.
    QStringList m_savedUserIds;
};

class AppleIdStandIn : public AppleIdSdk {
public:
    void authorize(const QList<Scope>& scopes,
                   std::function<void(const Result<std::optional<Credential>>&)> completion) override
    {
        const Credential credential{.user = userId(),
                                    .givenName = scopes.contains(Scope::fullName) ? StandIn::userName() : QString(),
                                    .identityToken = StandIn::credential("apple").toUtf8()};
        logInAs<std::optional<Credential>>("apple", true, credential, completion, {.failed = 1004, .cancelled = 1001});
    }
};

} // namespace

std::unique_ptr<FacebookSdk> FacebookSdk::makeStandIn()
{
    return std::make_unique<FacebookStandIn>();
}

std::unique_ptr<GoogleSdk> GoogleSdk::makeStandIn()
{
    return std::make_unique<GoogleStandIn>();
}

std::unique_ptr<TwitterSdk> TwitterSdk::makeStandIn()
{
    return std::make_unique<TwitterStandIn>();
}

std::unique_ptr<AppleIdSdk> AppleIdSdk::makeStandIn()
{
    return std::make_unique<AppleIdStandIn>();
}
