/*
 * Ties the platform managers to one place that keeps the session and the chosen country. A login
 * is dispatched by type to its manager, which gets the caller's completion and a hook that clears
 * notices. Sessions enter through setUserContent, which keeps the account API's token in step.
 * Incoming addresses go to QQ first and, if QQ does not claim them, to the platforms whose app id
 * they contain. The country list arrives later from a download, so a code picked in the meantime
 * takes precedence over the device's region.
 */
#include "QFShareLib/Login/QFLoginManagerCenter.h"

#include <QUuid>

#include "Platform/Core/DeviceProfile.h"
#include "QFCommonTools/QFCommonTools.h"
#include "QFShareLib/Account/QFShareCenterApi.h"
#include "QFShareLib/Kit/ToastNotice.h"
#include "QFShareLib/Login/MainlandManagers.h"
#include "QFShareLib/Login/OverseasManagers.h"
#include "QFShareLib/Login/QFLoginForSyCenter.h"

using QFCommonTools::logI;

namespace {

// Looks for the app id anywhere in the encoded address, not in one set place such as the scheme or
// host. A missing configuration or an empty id has to be ruled out first: each string contains the
// empty one, so an unconfigured platform would otherwise match every address.
template <typename Manager>
bool isMeantFor(const QUrl& url)
{
    const auto& config = Manager::shared().configMaker;
    return config && !config->appID.isEmpty() && url.toString(QUrl::FullyEncoded).contains(config->appID);
}

/// What differs between the ways in which an address can come in.
struct Offer {
    // WeChat's two entry points share one signature, so a member pointer can choose between them.
    // Facebook's differ in their arguments, hence a ready-made closure.
    bool (WeChatSdk::*toWeChat)(const QUrl&, const SocialAnswer::Handler&);
    std::function<bool()> toFacebook;
    QVariantMap twitterOptions;
};

/// Every platform whose app id the address holds gets it, even after one has taken it.
bool offer(const QUrl& url, const Offer& how)
{
    // The operator |= evaluates its right side even when isTaken is already true. Rewriting these
    // steps with || would stop at the first SDK that takes the address and leave the later ones
    // unasked.
    bool isTaken = false;
    if (isMeantFor<QFWeChatLoginManager>(url))
        isTaken |= (WeChatSdk::shared().*how.toWeChat)(
            url, std::bind_front(&QFWeChatLoginManager::handleAnswer, &QFWeChatLoginManager::shared()));
    if (isMeantFor<QFDTLoginManager>(url))
        isTaken |= DingTalkSdk::shared().handleOpenUrl(
            url, std::bind_front(&QFDTLoginManager::handleAnswer, &QFDTLoginManager::shared()));
    if (isMeantFor<QFFacebookLoginManager>(url))
        isTaken |= how.toFacebook();
    if (isMeantFor<QFTwitterLoginManager>(url))
        isTaken |= TwitterSdk::shared().openUrl(url, how.twitterOptions);
    return isTaken;
}

// QQ is asked by its own check, not by app id. Once it claims the address its answer is final:
// even if it then returns false, no other platform is offered the address.
bool offerOpenedUrl(const QUrl& url, const QVariantMap& facebookOptions, const QVariantMap& twitterOptions)
{
    if (QQSdk::shared().canHandleUrl(url))
        return QQSdk::shared().handleOpenUrl(url, &QFQQLoginManager::handleShareAnswer);
    // The closure captures by reference, which holds because offer calls it before returning and
    // does not store it.
    return offer(url, {&WeChatSdk::handleOpenUrl, [&] { return FacebookSdk::shared().openUrl(url, facebookOptions); },
                       twitterOptions});
}

} // namespace

QFLoginManagerCenter& QFLoginManagerCenter::shared()
{
    static QFLoginManagerCenter hub;
    return hub;
}

// Session and token change together here. Setting one without the other would leave later account
// requests with the token of a former login; an empty content clears both.
void QFLoginManagerCenter::setUserContent(const std::optional<QFUserContent>& content)
{
    m_userContent = content;
    QFShareNetTools::shared().apiToken = content ? content->api_token : std::nullopt;
}

bool QFLoginManagerCenter::storeSession(const QJsonObject& reply)
{
    // A reply without "data" yields an undefined value to decode. The previous session is replaced
    // after a successful decode, so a bad reply leaves it and its token as they were.
    const std::optional<QFUserContent> content = Json::decode<QFUserContent>(reply["data"]);
    if (content)
        setUserContent(content);
    return content.has_value();
}

void QFLoginManagerCenter::login(QFLoginType type, Screen* presenter, std::function<void(bool)> completion)
{
    // Keeps a bool, not the pointer, so the closure stays valid if the presenter is destroyed
    // while the platform's app is in front. A login started without a presenter leaves the notices
    // alone.
    const auto handOver = [hasPresenter = presenter != nullptr](bool hasCredential) {
        if (hasCredential && hasPresenter)
            postToMain(ToastNotice::clearAll);
    };
    switch (type) {
    case QFLoginType::WeChat:
        logI("开始微信登录");
        return QFWeChatLoginManager::shared().login(completion, handOver);
    case QFLoginType::DingTalk:
        logI("开始钉钉登录");
        return QFDTLoginManager::shared().login(completion, handOver);
    case QFLoginType::QQ:
        logI("开始QQ登录");
        return QFQQLoginManager::shared().login(completion, handOver);
    case QFLoginType::facebook:
        logI("开始Facebook登录");
        // The start call takes no arguments, so the closures have to be in the manager before it
        // runs.
        QFFacebookLoginManager::shared().setClosures(completion, handOver);
        return QFFacebookLoginManager::shared().startFacebookLogin();
    case QFLoginType::google:
        logI("开始Google登录");
        return QFGoogleLoginManager::shared().login(presenter, completion, handOver);
    case QFLoginType::twitter:
        logI("开始Twitter登录");
        return QFTwitterLoginManager::shared().login(completion, handOver);
    case QFLoginType::appleId:
        logI("开始AppleId登录");
        if (!DeviceProfile::isSystemAtLeast(13))
            return;
        QFAppleIDLoginManager::shared().setClosures(completion, handOver);
        return QFAppleIDLoginManager::shared().sendAuthRequest();
    case QFLoginType::sylogin:
        // The entry opens the page.
        logI("开始sy登录");
        return QFLoginForSyCenter::shared().setClosures(completion, handOver);
    default:
        return;
    }
}

void QFLoginManagerCenter::registerPlatforms()
{
    QFWeChatLoginManager::shared().registerSDK();
    QFDTLoginManager::shared().registerSDK();
    QFFacebookLoginManager::shared().registerSDK();
    QFGoogleLoginManager::shared().registerSDK();
    QFTwitterLoginManager::shared().registerSDK();
    QFLoginForSyCenter::shared().registerSDK();
    QFQQLoginManager::shared().registerSDK();
    loadCountryCodes();
}

void QFLoginManagerCenter::loadCountryCodes()
{
    logI("开始加载国家码");
    if (selectedCode)
        return;
    logI("开始请求ip");
    // A failed download leaves the list and the selection untouched, so a later call asks again as
    // long as no code is selected. Capturing this is sound because the hub is a static that lives
    // until the program ends.
    downloadCountryCodes(std::nullopt, [this](const std::optional<CountryCodeList>& codes) {
        if (codes)
            adoptCountryCodes(*codes);
    });
}

void QFLoginManagerCenter::selectCallingCode(const QString& code)
{
    // Countries can share a calling code. With Canada selected under "1", asking for "1" keeps
    // Canada even if the United States comes first in the list.
    if (code.isEmpty() || (selectedCode && selectedCode->code == code))
        return;
    const CountryCodeList codes = countryCodes.value_or(CountryCodeList());
    const auto found = std::ranges::find(codes, std::optional(code), &QFShareCountryCode::code);
    // An unlisted code, or one asked for before the list has arrived, still becomes the selection:
    // a record with a fresh id and the code, but no region.
    selectedCode = found != codes.end()
                       ? *found
                       : QFShareCountryCode{.id = QUuid::createUuid().toString(QUuid::WithoutBraces), .code = code};
}

void QFLoginManagerCenter::adoptCountryCodes(const CountryCodeList& codes)
{
    countryCodes = codes;
    const auto home = std::ranges::find_if(codes, [](const QFShareCountryCode& country) {
        return country.region && country.region->compare(QFCommonTools::regionCode(), Qt::CaseInsensitive) == 0;
    });
    // The list is replaced in any case, but the selection is filled in just when empty, since
    // selectCallingCode may have run while the download was under way.
    if (!selectedCode && home != codes.end())
        selectedCode = *home;
}

bool QFLoginManagerCenter::handleOpenURLWithSource(const QUrl& url, const std::optional<QString>& sourceApplication,
                                                   const QVariant& annotation)
{
    QVariantMap options{{"annotation", annotation}};
    if (sourceApplication)
        options["sourceApplication"] = *sourceApplication;
    // The source and annotation are packed into a map for Facebook; Twitter gets an empty one.
    return offerOpenedUrl(url, options, {});
}

bool QFLoginManagerCenter::handleOpenURLWithOptions(const QUrl& url, const QVariantMap& options)
{
    return offerOpenedUrl(url, options, options);
}

bool QFLoginManagerCenter::handleUserActivity(const QUrl& webpageURL)
{
    if (QQSdk::shared().canHandleUniversalLink(webpageURL))
        return QQSdk::shared().handleUniversalLink(webpageURL, &QFQQLoginManager::handleShareAnswer);
    return offer(webpageURL, {&WeChatSdk::handleUniversalLink,
                              [&] { return FacebookSdk::shared().continueUserActivity(webpageURL); }});
}

std::optional<qsizetype> selectedCountryCodeIndex()
{
    const QFLoginManagerCenter& hub = QFLoginManagerCenter::shared();
    const CountryCodeList codes = hub.countryCodes.value_or(CountryCodeList());
    // Searches by region because a calling code may belong to several countries. A match at the
    // third entry gives 2. Without a selection the region sought is empty, which can match just an
    // entry that has no region either.
    const auto found =
        std::ranges::find(codes, hub.selectedCode.value_or(QFShareCountryCode()).region, &QFShareCountryCode::region);
    return found == codes.end() ? std::nullopt : std::optional(found - codes.begin());
}
