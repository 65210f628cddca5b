/*
 * Finds the pages, groups and chat that suit the user's region or language, and sends feedback and
 * business enquiries. Addresses are put together from settings, so most functions only choose a
 * setting and add a path. The chat page and the two senders answer through a completion, at once
 * when no request is needed or possible, otherwise after the reply. Feedback passes through a
 * folder on disk: the images are written in the background, the folder is uploaded, and then it is
 * removed.
 */
#include "mattecraft/Sections/UserCenter/Model/Support.h"

#include "Platform/Core/Background.h"
#include "Platform/Core/Console.h"
#include "Platform/Core/Folders.h"
#include "Platform/Core/ImageCodec.h"
#include "Platform/Core/Settings.h"
#include "QFCommonBridge/QFCommonBridge.h"
#include "QFCommonConst/Conversions.h"
#include "QFCommonConst/Localization.h"
#include "QFCommonTools/DeviceFacts.h"
#include "QFCommonTools/QFNetwork.h"
#include "mattecraft/Sections/UserCenter/Model/Account.h"
#include "mattecraft/Utils/Account/UserCenter.h"
#include "mattecraft/Utils/Events/QFEraserBehaviorLog.h"
#include "mattecraft/Utils/Settings/AppConstants.h"
#include "mattecraft/Utils/Settings/QFAppSetting.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

namespace Support {
namespace {

constexpr char kPicturesNote[] = " \n\n\n系统提示：用户提交的附件包含图片";
constexpr char kCooperationTicket[] = "7";
constexpr int kTicketAccepted = 1;

// The setting must be a bare host, and the path must begin with a slash, because nothing is put
// between them.
QString addressOn(const QString& hostSetting, const QString& path)
{
    return "https://" + Settings::required(hostSetting) + path;
}

// The address already has a query, which is why findChatPage can append the token with an
// ampersand.
QString mainlandChatPage()
{
    return addressOn("hosts/mainland_chat",
                     "/index.html?instanceId=" + Settings::required("chat/instance_id") + "&terminalType=&preview=1");
}

QFApiProtocol chatTokenRequest(const QFUser& user)
{
    return {QFBaseDomainType::common(QFCommonDomainType::member),
            {.apiName = "aliyun/scsp/users/token",
             .parameters = {{"UserId", user.user_id.value_or(0)}, {"NickName", user.nickname.value_or("")}}}};
}

void removeFolder(const QString& folder)
{
    if (!QDir(folder).removeRecursively())
        printLine("Cannot remove " + folder);
}

// Failures are only printed, and the send goes on with the pictures that could be written. File
// names follow the position in the list, so if the second of three cannot be encoded, 0.png and
// 2.png remain.
void writeImages(const QList<QImage>& images, const QString& folder)
{
    // An interrupted send may have left pictures behind.
    removeFolder(folder);
    if (!QDir().mkpath(folder))
        printLine("Cannot make " + folder);
    for (qsizetype index = 0; index < images.size(); ++index) {
        const QByteArray png = ImageCodec::encodePng(images[index]);
        if (png.isEmpty())
            continue;
        if (const Result<> written = writeFile(folder + '/' + QString::number(index) + ".png", png); !written)
            printLine(written.error().message);
    }
}

} // namespace

// Four languages have a page of their own in the settings, and the first that matches wins. The
// others share one page that takes the language as a parameter, where "br" has to be passed as
// "pt".
QUrl helpPage()
{
    for (const QString language : {"ru", "it", "id", "th"}) {
        if (QFAppSetting::preferredLanguageContains(language))
            return Settings::url("pages/help_" + language);
    }
    const QString language = QFCommonTools::languageCode();
    return addressOn("hosts/overseas_site", "/matte-craft-questions?lang=" + (language == "br" ? "pt" : language));
}

QUrl productPage()
{
    return addressOn(kQFIsZhLanguage() ? "hosts/mainland_site" : "hosts/overseas_site", "/matte-craft");
}

QString qqGroupNumber()
{
    return Settings::required("contact/qq_group");
}

QUrl customerGroup()
{
    if (!QFCommonTools::isCN()) {
        const QUrl group = Settings::url("contact/facebook_group");
        // An empty address is returned as it is, because putting it into the localized pattern
        // would give a link that looks usable. QFMineController opens nothing for an invalid one.
        return group.isEmpty() ? group : QUrl(QFLang("key_mine_faceBookUrl").arg(group.toString()));
    }
    return QString(
               "mqqapi://card/show_pslcard?src_type=internal&version=1&uin=%1&key=%2&card_type=group&source=external")
        .arg(qqGroupNumber(), Settings::required("contact/qq_group_key"));
}

// The completion is called directly, so it must not be empty. It runs before this function
// returns, except for a signed-in user on the mainland, who waits for the token.
void findChatPage(std::function<void(const Result<QUrl>&)> completion)
{
    if (!QFCommonTools::isCN()) {
        QFEraserBehaviorLog::log(QFEraserBehaviorLog::Event::click_me_online_consult);
        return completion(Settings::url("pages/chat_overseas"));
    }
    if (!UserCenter::shared().isLogin)
        return completion(QUrl(mainlandChatPage()));

    QFNetwork::shared().request(chatTokenRequest(currentUser()), [completion](const QFResult<QJsonObject>& reply) {
        const QJsonValue token = reply.valueOr({}).value("data")["Token"];
        // The token may come as a text or as a number, hence the detour through a variant. It is
        // percent-encoded so that characters such as "&" or "+" cannot break the query.
        if (!token.isUndefined() && !token.isNull())
            return completion(
                QUrl(mainlandChatPage() + "&token=" + QUrl::toPercentEncoding(token.toVariant().toString())));
        // A failed connection explains itself; a reply without a token, or another error, gets the
        // general text.
        const std::optional<QString> connectionFailure = reply ? std::nullopt : reply.error().connectionFailure();
        completion(Error{connectionFailure.value_or(QFLang("key_chat_unavailable"))});
    });
}

void sendFeedback(const QString& email, const QString& description, const QList<QImage>& images, Completion completion)
{
    const QString documents = Folders::documents();
    // With an empty path the folder would end up at the root of the file system.
    if (documents.isEmpty())
        return notify(completion, false);
    const QString folder = documents + "/customerUploadImages";
    const QString text = images.isEmpty() ? description : description + kPicturesNote;
    // Runs after success and failure alike, so the pictures do not stay in the documents. The
    // folder goes first, before the caller hears the result.
    const auto finish = [folder, completion](bool isSent) {
        removeFolder(folder);
        notify(completion, isSent);
    };
    runInBackground(
        qApp, [images, folder] { writeImages(images, folder); },
        [=] { QFCommonBridge::product::startFeedback(email, text, {}, {QUrl::fromLocalFile(folder)}, finish); });
}

void sendTicket(const QString& contact, const QString& message, Completion completion)
{
    const Http::Form form{{"email", contact},
                          {"problem_type", kCooperationTicket},
                          {"problem_subject", "Matte Craft Business Cooperation"},
                          {"problem_content", message},
                          {"pro_id", QString::number(QFAppSetting::productId())}};
    const QUrl url = addressOn("hosts/support_site", "/api/support?action=common-submit-ticket");
    Http::Client::shared().send({.method = Http::Method::Post, .url = url, .body = form},
                                [completion](const Http::Response& response) {
                                    // Only the number 1 counts as sent; a missing status or the
                                    // text "1" compares unequal and reports failure.
                                    notify(completion, response.json().value("status") == kTicketAccepted);
                                });
}

QString trimmedBlanks(const QString& text)
{
    // The anchors stand for the ends of the whole text, not of a line. In "ab \n" the blank before
    // the line break therefore stays, while a text of blanks alone becomes empty.
    static const QRegularExpression blanks(R"(\A\h+|\h+\z)");
    return QString(text).remove(blanks);
}

// An at sign decides which rule applies and which text explains a failure. "+4930123" passes as a
// number; "030 123" fails for its space, and an empty text fails too, both with "key_commit_fail".
std::optional<QString> contactProblem(const QString& contact)
{
    // A phone number can be too long for any integer type.
    static const QRegularExpression number(R"(\A[+-]?[0-9]+\z)");
    const bool isEmail = contact.contains('@');
    if (isEmail ? isValidateEmail(contact) : number.match(contact).hasMatch())
        return std::nullopt;
    return isEmail ? "key_seting_sendLawEmail" : "key_commit_fail";
}

} // namespace Support
