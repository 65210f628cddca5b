#include "Platform/Sdk/Login/StandIn.h"

#include "Platform/Core/Crypto.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/Settings.h"
#include "Platform/Core/Strings.h"
#include "Platform/Sdk/SdkJournal.h"
#include "Platform/UI/Modal.h"
#include "Platform/UI/PhoneWindow.h"

namespace StandIn {

namespace {

QString displayName(const QString& platform)
{
    static const QHash<QString, QString> keys = {{"weixin", "stand_in_wechat"}, {"dingtalk", "stand_in_dingtalk"},
                                                 {"qq", "stand_in_qq"},         {"facebook", "stand_in_facebook"},
                                                 {"google", "stand_in_google"}, {"twitter", "stand_in_twitter"},
                                                 {"apple", "stand_in_apple"}};
    return platformText(keys[platform]);
}

void ask(const QString& platform, const QString& question, const std::function<void(Choice)>& answer)
{
    Screen* presenter = PhoneWindow::shared().topScreen();
    if (!presenter)
        return postToMain([answer] { answer(Choice::fail); });
    auto sheet = std::make_unique<Alert>(platformText("stand_in_title").arg(displayName(platform)),
                                         question + '\n' + platformText("stand_in_note"), Alert::Style::actionSheet);
    sheet->addAction({platformText("stand_in_allow"), [answer] { answer(Choice::allow); }});
    sheet->addAction(
        {platformText("stand_in_fail"), [answer] { answer(Choice::fail); }, AlertAction::Style::destructive});
    sheet->addAction({platformText("cancel"), [answer] { answer(Choice::cancel); }, AlertAction::Style::cancel});
    presenter->present(std::move(sheet));
}

QJsonObject describe(const ShareMessage& message, const QString& destination)
{
    static const QStringList kinds = {"text", "webPage", "image", "imageSet", "miniProgram"};
    QJsonObject details{
        {"kind", kinds[qToUnderlying(message.kind)]}, {"destination", destination}, {"title", message.title},
        {"description", message.description},         {"url", message.url},         {"images", message.images.size()},
        {"hasThumbnail", !message.thumbnail.isNull()}};
    if (message.kind == ShareMessage::Kind::miniProgram) {
        details["userName"] = message.miniProgram.userName;
        details["path"] = message.miniProgram.path;
        details["withShareTicket"] = message.miniProgram.withShareTicket;
    }
    return details;
}

} // namespace

void askToLogIn(const QString& platform, std::function<void(Choice)> answer)
{
    ask(platform, platformText("stand_in_log_in").arg(userName()), answer);
}

void askToShare(const QString& platform, const ShareMessage& message, const QString& destination,
                std::function<void(Choice)> answer)
{
    const QString subject = message.title.isEmpty() ? message.url : message.title;
    const QString question =
        subject.isEmpty() ? platformText("stand_in_share_picture") : platformText("stand_in_share").arg(subject);
    ask(platform, question, [platform, details = describe(message, destination), answer](Choice choice) {
        if (choice == Choice::allow)
            SdkJournal::record("share", platform, details);
        notify(answer, choice);
    });
}

QString userName()
{
    return Settings::text("sdk/user", "Alex");
}

QString credential(const QString& platform, const QString& subject)
{
    const QByteArray signature =
        Crypto::hmacSha1((platform + ':' + subject).toUtf8(), Settings::text("sdk/stand_in_key").toUtf8());
    return subject.toUtf8().toHex() + '.' + signature.toHex();
}

bool isInstalled(const QString& scheme)
{
    return DeviceProfile::installedApps().contains(scheme);
}

} // namespace StandIn
