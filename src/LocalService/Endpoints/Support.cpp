// What the user centre reaches: help, chat, business enquiries, and the pages for developers and of the store.

#include "LocalService/OwnFiles.h"
#include "LocalService/Pages.h"
#include "LocalService/Service.h"
#include "Platform/Core/Clock.h"

#include <QJsonDocument>

namespace LocalService {
namespace {

// The values of a ticket reply's status, the only thing that tells the app how it went.
constexpr int kTicketAccepted = 1;
constexpr int kTicketRefused = 0;
/// A ticket needs no account, so one address may send only this many a minute.
constexpr int kTicketsPerMinute = 5;

// The English and the Chinese list hold the same questions in the same order, so a change to one
// belongs in the other. The entries are HTML, so a literal angle bracket has to be written as an
// entity.
Handler helpPage()
{
    return servePage(
        {"Common Questions",
         {"<b>Which photos cut out best?</b><br>Those with one clear subject that stands out from its background.",
          "<b>Some of my subject is missing.</b><br>Try another cut-out type, or tap Refine and paint it back with "
          "Restore.",
          "<b>How do I keep the background transparent?</b><br>Leave the background transparent when you save: the "
          "picture is then a PNG. On any other background it is saved as a JPG.",
          "<b>Where are my saved pictures?</b><br>In your photo folder, beside your other photos.",
          "<b>How do I delete my account?</b><br>Log in, open Settings on the Me tab and choose Delete account."}},
        {"常见问题",
         {"<b>什么样的照片抠图效果最好？</b><br>主体清晰、与背景区分明显的照片。",
          "<b>主体缺了一块怎么办？</b><br>换一种抠图类型，或点击“手动优化”，用“保留”把缺的部分涂回来。",
          "<b>如何保留透明背景？</b><br>保存时保持透明背景即可，图片会存为 PNG；选择其他背景时存为 JPG。",
          "<b>保存的图片在哪里？</b><br>在你的照片文件夹中，和其他照片放在一起。",
          "<b>如何注销账号？</b><br>登录后，在“我的”页面打开“设置”，<br>再选择“注销账号”。"}});
}

void addHelp(Service& service)
{
    service.addSetting("hosts/mainland_site", service.host());
    service.addSetting("hosts/overseas_site", service.host());
    // One page serves the questions address and the four help languages, which therefore get the
    // same two texts.
    service.route("GET", "/matte-craft-questions|/help/(ru|it|id|th)", helpPage());
    // These codes have to match those in the route above: ru becomes the setting pages/help_ru and
    // points to /help/ru. A code added only here would lead to an address without a page.
    for (const QString language : {"ru", "it", "id", "th"})
        service.addSetting("pages/help_" + language, service.url("/help/" + language));
    service.route("GET", "/matte-craft",
                  servePage({"Matte Craft", {"Cut out any photo in a single tap, and give it a new background."}},
                            {"Matte Craft", {"一键抠图，随心更换背景。"}}));
}

Reply chatToken(const Request& request, const Caller& caller)
{
    // A missing or non-numeric UserId converts to 0 and so is refused for any caller whose id is
    // not 0.
    if (request.value("UserId").toLongLong() != caller.id)
        return Reply::failure(403, "This is not your account");
    // The token is made up on the spot and not recorded, as the chat page below does not ask for
    // one.
    return Reply::success(QJsonObject{{"Token", randomHex()}});
}

void addChat(Service& service)
{
    service.addSetting("hosts/mainland_chat", service.host());
    service.addSetting("chat/instance_id", "1001");
    // The 1001 in this address repeats chat/instance_id. The route below takes any number there,
    // so another id needs a change only in the settings.
    service.addSetting("pages/chat_overseas", service.url("/chat/1001/2"));
    // chatToken needs nothing from the service, so it is passed as it is, without the bind_front
    // that other handlers use.
    service.routeSignedIn("GET", "/base/member/aliyun/scsp/users/token", chatToken);
    service.route("GET", R"(/index\.html|/chat/\d+/2)",
                  servePage({"Live Chat",
                             {"This page stands in for the chat service, so nobody is here to answer.",
                              "Go back and choose <b>Feedback</b> to leave a message."}},
                            {"在线咨询", {"此页面代替在线客服，暂时无人应答。", "请返回并选择<b>意见反馈</b>留言。"}}));
}

/// Each ticket becomes a file below "tickets".
Reply submitTicket(Service& service, const Request& request)
{
    QJsonObject ticket;
    // Every part is kept, including fields that the check below does not ask for. Where a name
    // comes twice, the later content replaces the earlier.
    for (const FormPart& part : request.parts)
        ticket[part.name] = QString(part.content);
    // The action has to match exactly, while the address and the text need only be present; the
    // form of the address is not checked.
    const bool isComplete = request.value("action") == "common-submit-ticket" && !request.value("email").isEmpty() &&
                            !request.value("problem_content").isEmpty();
    const QByteArray file = QJsonDocument(ticket).toJson();
    // Only a complete ticket will be written, so only that one has to find room on the disk.
    if (isComplete)
        service.keepDiskReserve(file.size());
    const QString path =
        service.dataPath("tickets/" + Clock::now().toString("yyyyMMdd-HHmmss-") + randomHex(8) + ".json");
    // An incomplete ticket stops at the first operand and writes nothing. A ticket without an
    // email thus gets status 0, the same answer as one whose file could not be written.
    const bool isKept = isComplete && writeOwnFile(path, file);
    return Reply::json(QJsonObject{{"status", isKept ? kTicketAccepted : kTicketRefused}});
}

void addContacts(Service& service)
{
    service.addSetting("hosts/support_site", service.host());
    // submitTicket reads its fields from the parts of a form, hence takesForm.
    service.route("POST", "/api/support", std::bind_front(submitTicket, std::ref(service)),
                  {.callsPerMinute = kTicketsPerMinute, .takesForm = true});

    // Nobody can own these: no QQ number starts with 0, and no WeChat name has a dot.
    service.addSetting("contact/email", "business@example.com");
    service.addSetting("contact/qq", "000000001");
    service.addSetting("contact/qq_group", "000000002");
    service.addSetting("contact/qq_group_key", service.secret("qq group key", 64));
    service.addSetting("contact/wechat", "mattecraft.example");
    // Leads to the page routed just below, so the two paths have to change together.
    service.addSetting("contact/facebook_group", service.url("/groups/matte-craft"));
    service.route("GET", "/groups/matte-craft",
                  servePage({"Matte Craft Group", {"This page stands in for the group where our users meet."}},
                            {"Matte Craft 小组", {"此页面代替我们的用户交流小组。"}}));
    service.addSetting("app/copyright", "© Orvanta Labs. All rights reserved.");
    service.addSetting("app/copyright_chinese", "© Orvanta Labs 版权所有");
}

// Builds the page for one kind of task from its path below tasks/. For scale, the page shows POST
// tasks/scale and GET tasks/scale/ with the task's id. The states it describes are those that the
// poll in Tasks.cpp returns: 1 for done, a negative one for failed.
Handler apiDocument(const QString& english, const QString& chinese, const QString& path)
{
    const QString call = "<b>POST</b> tasks/" + path;
    // The brackets round task_id are written as entities, since the page would otherwise take them
    // for a tag.
    const QString poll = "<b>GET</b> tasks/" + path + "/&lt;task_id&gt;";
    return servePage({english,
                      {"Upload a picture, and start a task with its <b>source_resource_id</b>:", call,
                       "Ask once a second until <b>state</b> is 1. A negative state means that it has failed.", poll}},
                     {chinese,
                      {"上传图片后，用返回的 <b>source_resource_id</b> 创建一个新任务：", call,
                       "每秒查询一次，直到 <b>state</b> 变为 1；<b>state</b> 为负数表示任务失败。", poll}});
}

void addDeveloperPages(Service& service)
{
    // The short links start at the service's root, and the four routes below lie directly under
    // it.
    service.addSetting("urls/short_links", service.url("/"));
    service.route("GET", "/haki",
                  servePage({"API Pricing", {"The local service is free, however many pictures you send it."}},
                            {"API 价格", {"本地服务完全免费，不限图片数量。"}}));
    // The last argument has to be the path of a Kind in Tasks.cpp without its leading tasks/, or
    // the page would describe an address that no task answers.
    service.route("GET", "/laj6", apiDocument("Cut-out API", "抠图 API", "segmentation"));
    service.route("GET", "/ecqs", apiDocument("Mark Removal API", "去水印 API", "watermarks/image"));
    service.route("GET", "/rql9", apiDocument("Photo Enhancer API", "图片变清晰 API", "scale"));
}

void addStorePage(Service& service)
{
    service.addSetting("store/host", service.host());
    service.addSetting("store/web_host", service.host());
    service.addSetting("store/app_id", "1000000482");
    service.route(
        "GET", R"(/app/id\d+|/cn/app/\d+)",
        servePage({"Matte Craft", {"This page stands in for the store, where you would update or rate the app."}},
                  {"Matte Craft", {"此页面代替应用商店。在真正的商店里，你可以更新应用或为它评分。"}}));
}

// The five calls can stand in any order: each adds its own settings and routes, and none reads
// what another has added.
void addSupport(Service& service)
{
    addHelp(service);
    addChat(service);
    addContacts(service);
    addDeveloperPages(service);
    addStorePage(service);
}

// Passes addSupport to EndpointGroup while static objects are initialised. Nothing else in this
// file refers to addSupport, so without this object its pages and settings would not be added.
const EndpointGroup group(addSupport);

} // namespace
} // namespace LocalService
