/*
 * Fills the makers that the login component hands over, one for platforms and legal pages and one
 * for its page's looks. WeChat and DingTalk are set up only when the system can open their address
 * schemes; Facebook, Google and one-click login are set up without that check. Ids come from the
 * settings.
 */
#include "mattecraft/Utils/Services/LoginConfiguration.h"

#include "Platform/Core/OpenUrl.h"
#include "Platform/Core/Settings.h"
#include "QFCommonTools/DeviceFacts.h"
#include "mattecraft/Utils/Settings/QFAppSetting.h"

void QFAppSetting::configureThirdParty(QFShareLibConfigMaker& maker)
{
    // Such a check can fail simply because the app is not installed, and then the platform gets no
    // configuration at all.
    if (OpenUrl::canOpen(QUrl("weixin://"))) {
        maker.weChatConfig([](QFWeChatConfigMaker& weChat) {
            weChat.appID = Settings::required("social/wechat_app_id");
            weChat.appUniversalLink = Settings::required("social/universal_link");
        });
    }
    if (OpenUrl::canOpen(QUrl("dingtalk://")))
        maker.dtConfig([](auto& dingTalk) { dingTalk.appID = Settings::required("social/dingtalk_app_id"); });
    maker.facebookConfig([](auto& facebook) { facebook.appID = Settings::required("social/facebook_app_id"); });
    maker.googleConfig([](auto& google) { google.appID = Settings::required("social/google_client_id"); });
    maker.syConfig([](QFSYConfigMaker& oneClick) {
        oneClick.appID = Settings::required("social/one_click_app_id");
        oneClick.accountID = "matte_craft_ios";
    });

    maker.privacyURL = privacyUrl().toString();
    // Outside the mainland region the maker's terms address is left as it was.
    if (QFCommonTools::isCN())
        maker.termsURL = termsUrl().toString();
}

void QFAppSetting::configureLoginUI(QFShareLibUIMaker& maker)
{
    maker.syUIConfig([](QFUISyMaker& page) { page.loginImageName = "toplogo"; });
}
