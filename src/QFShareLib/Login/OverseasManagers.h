#pragma once

#include "Platform/Sdk/Login/SocialSdks.h"
#include "QFShareLib/Login/QFLoginBaseManager.h"

class QFFacebookLoginManager : public QFSocialLoginManager {
public:
    static QFFacebookLoginManager& shared();

    void registerSDK();
    /// Reports to the closures that have been set.
    void startFacebookLogin();
    QString accountName() const;
    /// What a link share's dialog tells is only printed.
    static FacebookSdk::ShareDelegate shareDelegate();

private:
    QFFacebookLoginManager();
    void handleResult(const Result<FacebookSdk::LoginResult>& result);
};

class QFGoogleLoginManager : public QFSocialLoginManager {
public:
    static QFGoogleLoginManager& shared();

    std::optional<GoogleSdk::Configuration> signInConfig;

    void registerSDK();
    void login(Screen* presenter, ResultClosure result, ResultClosure handOver);

private:
    QFGoogleLoginManager();
};

class QFTwitterLoginManager : public QFSocialLoginManager {
public:
    static QFTwitterLoginManager& shared();

    void registerSDK();
    /// Always true.
    bool startIfConfigured();
    void login(ResultClosure result, ResultClosure handOver);
    QString accountName() const;

    static void shareWithComposer(const QString& text, const QString& url, const QImage& image, Screen* presenter);

private:
    QFTwitterLoginManager();
    void handleSession(const Result<std::optional<TwitterSdk::Session>>& result);
};

/// Sign in with Apple, which is offered in every region.
class QFAppleIDLoginManager : public QFSocialLoginManager {
public:
    static QFAppleIDLoginManager& shared();

    /// Reports to the closures that have been set. Below system version 13 it does nothing.
    void sendAuthRequest();

private:
    QFAppleIDLoginManager();
    void handleCredential(const AppleIdSdk::Credential& credential);
};
