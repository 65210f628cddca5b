#include "QFShareLib/Login/MainlandManagers.h"

#include "Platform/Core/InfoList.h"
#include "Platform/Core/OpenUrl.h"
#include "Platform/Core/Strings.h"
#include "QFCommonTools/Log.h"
#include "QFShareLib/Account/QFShareCenterApi.h"
#include "QFShareLib/Kit/LoginHelpers.h"
#include "QFShareLib/Kit/ToastNotice.h"

#include <QUuid>

using QFCommonTools::logE;
using QFCommonTools::logI;

namespace {

constexpr int kWeChatLogLevel = 1;

WeChatSdk::Scene sceneOf(bool timeline)
{
    return timeline ? WeChatSdk::Scene::timeline : WeChatSdk::Scene::chat;
}

} // namespace

QFWeChatLoginManager& QFWeChatLoginManager::shared()
{
    static QFWeChatLoginManager manager;
    return manager;
}

QFWeChatLoginManager::QFWeChatLoginManager()
    : QFSocialLoginManager(
          {QFLastLoginType::WeChat, EventRegion::mainland, "WeChat", " WeChat", "WeChat", "ket_wechat_appNotInstalled"})
{
}

void QFWeChatLoginManager::registerSDK()
{
    const auto* settings = config<QFWeChatConfigMaker>();
    if (!settings)
        return componentLog("未进行微信登录初始化");
    WeChatSdk& sdk = WeChatSdk::shared();
    componentLog("微信SDK版本号：" + sdk.version());
    const bool isRegistered = sdk.registerApp(settings->appID, settings->appUniversalLink);
    isInitSucc = isRegistered && OpenUrl::canOpen(QUrl("weixinULAPI://"));
    if (isRegistered)
        sdk.startLog(kWeChatLogLevel, [](const QString& text) { logI("WeChat: - " + text); });
    componentLog(isRegistered ? "微信登录初始化成功" : "微信登录初始化失败");
}

void QFWeChatLoginManager::login(ResultClosure result, ResultClosure handOver)
{
    setClosures(std::move(result), std::move(handOver));
    WeChatSdk& sdk = WeChatSdk::shared();
    if (!sdk.isAppInstalled())
        return failAsNotInstalled();
    logI("WeChat: - 用户设备上已安装了微信");
    sdk.isApiSupported() ? logI("WeChat: - 用户设备支持URL跳转") : logE("WeChat: - 用户设备不支持URL跳转");

    // Anyone can open an address, so the answer has to bring back a state that cannot be guessed.
    const QString state = QUuid::createUuid().toString(QUuid::Id128);
    m_pendingState = state;
    sdk.sendAuthorization("snsapi_userinfo", state, [this, state](bool wasPassedOn) {
        if (wasPassedOn)
            return logI("WeChat: - 向微信发起授权请求成功");
        logE("WeChat: - 向微信发起授权请求失败");
        if (endPendingLogin(state))
            fail();
    });
}

bool QFWeChatLoginManager::endPendingLogin(const QString& state)
{
    if (m_pendingState != state)
        return false;
    m_pendingState.reset();
    return true;
}

void QFWeChatLoginManager::handleAnswer(const SocialAnswer& answer)
{
    if (answer.kind != SocialAnswer::Kind::authorization || !endPendingLogin(answer.state))
        return;
    if (answer.errorCode != SocialError::kNone)
        return failWithAnswer(answer.errorCode);
    logI("WeChat: - 微信登录回调  ");
    if (answer.code.isEmpty())
        return fail();
    handOverAndExchange(QFShareCenterApi::wechatLogin(answer.code, accountName()));
}

QString QFWeChatLoginManager::accountName() const
{
    return QFLoginBaseManager::accountName("tarvexapp", "QFShareLib_Example");
}

void QFWeChatLoginManager::shareMiniProgram(const QString& webpageUrl, const ShareMessage::MiniProgram& program,
                                            const QByteArray& hdImage, const QString& title,
                                            WeChatSdk::Completion completion)
{
    WeChatSdk::shared().sendMessage({.kind = ShareMessage::Kind::miniProgram,
                                     .title = title,
                                     .description = title,
                                     .url = webpageUrl,
                                     .images = {hdImage},
                                     .miniProgram = program},
                                    WeChatSdk::Scene::chat, std::move(completion));
}

void QFWeChatLoginManager::shareWebPage(const QString& url, const QString& title, const QString& description,
                                        const QImage& thumbnail, bool timeline, WeChatSdk::Completion completion)
{
    WeChatSdk::shared().sendMessage({.title = title, .description = description, .url = url, .thumbnail = thumbnail},
                                    sceneOf(timeline), std::move(completion));
}

void QFWeChatLoginManager::shareImage(const QImage& thumbnail, const QByteArray& imageData, bool timeline,
                                      WeChatSdk::Completion completion)
{
    WeChatSdk::shared().sendMessage({.kind = ShareMessage::Kind::image,
                                     .description = "description",
                                     .images = {imageData},
                                     .thumbnail = thumbnail},
                                    sceneOf(timeline), std::move(completion));
}

QFQQLoginManager& QFQQLoginManager::shared()
{
    static QFQQLoginManager manager;
    return manager;
}

QFQQLoginManager::QFQQLoginManager()
    : QFSocialLoginManager({QFLastLoginType::QQ, EventRegion::mainland, "QQ", " QQ", "qq", "ket_QQ_appNotInstalled"})
{
}

bool QFQQLoginManager::isInstalled()
{
    return QQSdk::shared().isQQInstalled() || QQSdk::shared().isTimInstalled();
}

void QFQQLoginManager::registerSDK()
{
    const auto* settings = config<QFQQConfigMaker>();
    if (!settings)
        return componentLog("未进行QQ登录初始化");
    QQSdk& sdk = QQSdk::shared();
    componentLog("QQSDK版本号：" + QString::number(sdk.version()));
    sdk.setUserAgreed(true);
    m_authorization =
        sdk.makeAuthorization(settings->appID, {.didLogin = [this] { didLogin(); },
                                                .didNotLogin = [this](bool isCancelled) { didNotLogin(isCancelled); },
                                                .didLoseNetwork = [this] { loseNetwork(); },
                                                .didGetUnionId = [this] { didGetUnionId(); }});
    if (m_authorization)
        m_authorization->setUniversalLink(settings->appUniversalLink);
}

void QFQQLoginManager::login(ResultClosure result, ResultClosure handOver)
{
    setClosures(std::move(result), std::move(handOver));
    if (!isInstalled())
        return failAsNotInstalled();
    componentLog("开始qq登录");
    if (!m_authorization)
        return fail();
    printLine("QQ授权 " + QVariant(m_authorization->authorize({"get_user_info", "get_simple_userinfo"})).toString());
}

void QFQQLoginManager::handleShareAnswer(const SocialAnswer& answer)
{
    printLine("resp " + QString::number(answer.errorCode));
}

void QFQQLoginManager::didLogin()
{
    notify(thirdPartyLoginCloure, true);
    m_authorization->requestUnionId();
}

void QFQQLoginManager::didNotLogin(bool isCancelled)
{
    componentLog("qq 登录失败  " + QVariant(isCancelled).toString());
    if (isCancelled)
        reportSdkError(QString::number(SocialError::kCancelled));
    else
        showSdkFailureNotice();
    fail();
}

void QFQQLoginManager::loseNetwork()
{
    postToMain([] { ToastNotice::showText(platformText("http_offline")); });
    fail();
}

void QFQQLoginManager::didGetUnionId()
{
    const QQSdk::Credentials given = m_authorization ? m_authorization->credentials() : QQSdk::Credentials();
    const qint64 appId = configMaker ? configMaker->appID.toLongLong() : 0;
    exchange(QFShareCenterApi::QQLogin(given.accessToken, appId, given.openId, given.unionId));
}

void QFQQLoginManager::shareImagesToQZone(const QList<QByteArray>& images, const QString& title)
{
    QQSdk::shared().sendMessage({.kind = ShareMessage::Kind::imageSet, .title = title, .images = images});
}

void QFQQLoginManager::shareImage(const QByteArray& image, const std::optional<QByteArray>& previewImage,
                                  const QString& title, const QString& description)
{
    QQSdk::shared().sendMessage({.kind = ShareMessage::Kind::image,
                                 .title = title,
                                 .description = description,
                                 .images = {image},
                                 .thumbnail = QImage::fromData(previewImage.value_or(QByteArray()))});
}

QFDTLoginManager& QFDTLoginManager::shared()
{
    static QFDTLoginManager manager;
    return manager;
}

QFDTLoginManager::QFDTLoginManager()
    : QFSocialLoginManager({QFLastLoginType::Ding, EventRegion::mainland, "dingDing", "dingDing", "钉钉",
                            "ket_DingTalk_appNotInstalled"})
{
}

void QFDTLoginManager::registerSDK()
{
    const auto* settings = config<QFDTConfigMaker>();
    if (!settings)
        return componentLog("未进行钉钉登录初始化");
    const bool isRegistered = DingTalkSdk::shared().registerApp(settings->appID, settings->appDescription);
    componentLog(isRegistered ? "钉钉登录初始化成功" : "钉钉登录初始化失败");
}

void QFDTLoginManager::login(ResultClosure result, ResultClosure handOver)
{
    setClosures(std::move(result), std::move(handOver));
    if (!DingTalkSdk::shared().isAppInstalled())
        return failAsNotInstalled();
    if (DingTalkSdk::shared().sendAuthorization(InfoList::text("CFBundleIdentifier").value_or(QString())))
        return logI("DingTalk: - 钉钉授权登录发送成功");
    logE("DingTalk: - 钉钉授权登录发送失败");
    fail();
}

void QFDTLoginManager::handleAnswer(const SocialAnswer& answer)
{
    switch (answer.kind) {
    case SocialAnswer::Kind::authorization:
        // Even a refusal goes to the service, whose answer ends the login.
        return handOverAndExchange(QFShareCenterApi::dingdingLogin(answer.code, accountName()), answer.errorCode);
    case SocialAnswer::Kind::share:
        return showPlatformNotice(answer.errorCode);
    case SocialAnswer::Kind::other:
        return failWithAnswer(answer.errorCode);
    }
}

QString QFDTLoginManager::accountName() const
{
    return QFLoginBaseManager::accountName("tarvex");
}

void QFDTLoginManager::shareWebPage(const QString& url, const QString& title, const QString& description,
                                    const QByteArray& thumbnail)
{
    DingTalkSdk::shared().sendMessage(
        {.title = title, .description = description, .url = url, .thumbnail = QImage::fromData(thumbnail)});
}
