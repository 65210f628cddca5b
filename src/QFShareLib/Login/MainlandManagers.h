#pragma once

#include "Platform/Sdk/Login/SocialSdks.h"
#include "QFShareLib/Login/QFLoginBaseManager.h"

class QFWeChatLoginManager : public QFSocialLoginManager {
public:
    static QFWeChatLoginManager& shared();

    /// Whether the SDK is registered and WeChat takes universal links. Only then is its login offered.
    bool isInitSucc = false;

    void registerSDK();
    void login(ResultClosure result, ResultClosure handOver);
    /// Heeds only the answer to the pending login, and that once.
    void handleAnswer(const SocialAnswer& answer);
    QString accountName() const;

    static void shareMiniProgram(const QString& webpageUrl, const ShareMessage::MiniProgram& program,
                                 const QByteArray& hdImage, const QString& title, WeChatSdk::Completion completion);
    static void shareWebPage(const QString& url, const QString& title, const QString& description,
                             const QImage& thumbnail, bool timeline, WeChatSdk::Completion completion);
    static void shareImage(const QImage& thumbnail, const QByteArray& imageData, bool timeline,
                           WeChatSdk::Completion completion);

private:
    QFWeChatLoginManager();
    /// True if that state's login was pending, which it then no longer is.
    bool endPendingLogin(const QString& state);

    std::optional<QString> m_pendingState;
};

class QFQQLoginManager : public QFSocialLoginManager {
public:
    static QFQQLoginManager& shared();
    /// QQ or TIM.
    static bool isInstalled();

    void registerSDK();
    void login(ResultClosure result, ResultClosure handOver);

    /// QQ's answer to a share is only printed.
    static void handleShareAnswer(const SocialAnswer& answer);
    static void shareImagesToQZone(const QList<QByteArray>& images, const QString& title);
    static void shareImage(const QByteArray& image, const std::optional<QByteArray>& previewImage, const QString& title,
                           const QString& description);

private:
    QFQQLoginManager();
    void didLogin();
    void didNotLogin(bool isCancelled);
    void loseNetwork();
    void didGetUnionId();

    std::shared_ptr<QQSdk::Authorization> m_authorization;
};

/// DingTalk.
class QFDTLoginManager : public QFSocialLoginManager {
public:
    static QFDTLoginManager& shared();

    void registerSDK();
    void login(ResultClosure result, ResultClosure handOver);
    void handleAnswer(const SocialAnswer& answer);
    QString accountName() const;

    static void shareWebPage(const QString& url, const QString& title, const QString& description,
                             const QByteArray& thumbnail);

private:
    QFDTLoginManager();
};
