#include "LocalService/Pages.h"
#include "LocalService/Service.h"

namespace LocalService {

namespace {

Handler termsOfService()
{
    return servePage({"Terms of Service",
                      {"These terms cover Matte Craft as it runs with the local service on this computer.",
                       "<b>Your photos</b> stay yours, and so does everything you make of them. Only edit photos that "
                       "you have the right to use.",
                       "<b>Your account</b> is optional: you can work as a guest. Keep your password to yourself.",
                       "<b>Results</b> are made automatically and can be imperfect. Check an ID photo against the "
                       "issuer's rules before you hand it in."}},
                     {"服务条款",
                      {"本条款适用于与本机本地服务一同运行的 Matte Craft。",
                       "<b>你的照片</b>及其编辑成果均归你所有。请仅编辑你有权使用的照片。",
                       "<b>你的账号</b>并非必需，你也可以以游客身份使用。请妥善保管密码。",
                       "<b>处理结果</b>由程序自动生成，可能不够完美。提交证件照前，请核对签发机构的要求。"}});
}

Handler privacyPolicy()
{
    return servePage(
        {"Privacy Policy",
         {"With the local service, nothing that Matte Craft collects leaves this computer.",
          "<b>Photos</b> that you choose are sent to the service to be processed, and are kept in its data folder.",
          "<b>Device details</b>, such as a random identifier, the system version and the language, are sent when the "
          "app starts. The app also keeps logs and a record of the features you use.",
          "<b>Account details</b> are your nickname, avatar and phone number or e-mail address. You can delete your "
          "account in the app's settings."}},
        {"隐私政策",
         {"使用本地服务时，Matte Craft 收集的任何信息都不会离开本机。",
          "<b>照片</b>：你选择的照片会发送至服务进行处理，并保存在其数据文件夹中。",
          "<b>设备信息</b>：应用启动时会发送随机标识符、系统版本和语言等信息，并会保存日志和功能使用记录。",
          "<b>账号信息</b>：包括昵称、头像以及手机号或邮箱。你可以在应用的设置中注销账号。"}});
}

void addLegalPages(Service& service)
{
    service.route("GET", "/(matte-craft-)?terms", termsOfService());
    service.route("GET", "/matte-craft-privacy", privacyPolicy());
    service.addSetting("pages/terms_mainland", service.url("/matte-craft-terms"));
    service.addSetting("pages/terms_overseas", service.url("/terms"));
    service.addSetting("pages/privacy_mainland", service.url("/matte-craft-privacy"));
    service.addSetting("pages/privacy_overseas", service.url("/matte-craft-privacy"));
}

const EndpointGroup group(addLegalPages);

} // namespace

} // namespace LocalService
