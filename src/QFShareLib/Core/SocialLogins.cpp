/*
 * Works out which social logins a row offers, asking the shared managers and the app checks on
 * each call and caching nothing here. The region picks one of two separate groups of platforms,
 * and Apple may follow either of them. The order of the appends is the order of the returned list.
 */
#include "QFShareLib/Core/SocialLogins.h"

#include "Platform/Core/DeviceProfile.h"
#include "QFCommonTools/DeviceFacts.h"
#include "QFShareLib/Login/MainlandManagers.h"
#include "QFShareLib/Login/OverseasManagers.h"
#include "QFShareLib/QFShareLib.h"

namespace {

template <typename Manager>
bool isConfigured()
{
    // The maker may be null, which counts as not configured, just like an empty app ID.
    const auto& config = Manager::shared().configMaker;
    return config && !config->appID.isEmpty();
}

bool lacksTwitterSecret()
{
    const auto* config = QFTwitterLoginManager::shared().config<QFTwitterConfigMaker>();
    return config && config->appSecret.isEmpty();
}

} // namespace

QList<SocialLogin> offeredSocialLogins(SocialRow row)
{
    using enum QFLoginType;
    QList<SocialLogin> logins;
    if (QFCommonTools::isCN()) {
        if (QFWeChatLoginManager::shared().isInitSucc && QFShareLib::isWeChatInstalled())
            logins.append({WeChat, "wechat", "key_platform_wechat"});
        if (isConfigured<QFDTLoginManager>() && QFShareLib::isDingTalkInstalled())
            logins.append({DingTalk, "dingding", "key_platform_dingtalk"});
        if (isConfigured<QFQQLoginManager>() && QFShareLib::isQQInstalled())
            logins.append({QQ, "qq", "key_platform_qq"});
    } else {
        if (isConfigured<QFFacebookLoginManager>())
            logins.append({facebook, "facebook", "key_platform_facebook"});
        if (isConfigured<QFGoogleLoginManager>())
            logins.append({google, "google", "key_platform_google"});
        // isConfigured is needed as well, because lacksTwitterSecret answers false when there is
        // no config at all.
        if (isConfigured<QFTwitterLoginManager>() && !lacksTwitterSecret())
            logins.append({twitter, "twitter", "key_platform_twitter"});
    }
    // On system 12 a classic row can come back empty.
    if (row == SocialRow::declarative || DeviceProfile::isSystemAtLeast(13))
        logins.append({appleId, "mac", "key_platform_apple"});
    return logins;
}
