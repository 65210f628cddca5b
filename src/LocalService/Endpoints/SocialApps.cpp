#include "LocalService/Service.h"

namespace LocalService {

namespace {

/// What the app is called at the platforms. Their stand-ins take any id that is not empty.
void addSocialApps(Service& service)
{
    service.addSetting("social/wechat_app_id", "local-wechat");
    service.addSetting("social/dingtalk_app_id", "local-dingtalk");
    service.addSetting("social/facebook_app_id", "local-facebook");
    service.addSetting("social/google_client_id", "local-google");
    service.addSetting("social/one_click_app_id", "local-one-click");
    service.addSetting("social/universal_link", service.url("/app/"));
}

const EndpointGroup group(addSocialApps);

} // namespace

} // namespace LocalService
