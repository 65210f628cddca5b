/*
 * Passes share requests to the platforms' managers and SDKs, and builds the system share sheet
 * itself. Most calls just rearrange their arguments; completions are moved on to the WeChat
 * manager, while the system sheet reports through a closure made here. The functions keep no state
 * of their own.
 */
#include "QFShareLib/QFShareLib.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/UI/PhoneWindow.h"
#include "Platform/UI/ShareSheet.h"
#include "QFShareLib/Kit/LoginHelpers.h"
#include "QFShareLib/Login/MainlandManagers.h"
#include "QFShareLib/Login/OverseasManagers.h"

namespace QFShareLib {

void shareQQNews(const QUrl& url, const QString& title, const QString& description, const QByteArray& previewImage)
{
    // Bytes that cannot be decoded as a picture give a null thumbnail, and the message is sent all
    // the same.
    QQSdk::shared().sendMessage({.title = title,
                                 .description = description,
                                 .url = url.toString(),
                                 .thumbnail = QImage::fromData(previewImage)});
}

void shareQQImages(const QList<QByteArray>& images, const QString& title)
{
    QFQQLoginManager::shareImagesToQZone(images, title);
}

void shareQQImage(const QByteArray& image, const std::optional<QByteArray>& previewImage, const QString& title,
                  const QString& description)
{
    QFQQLoginManager::shareImage(image, previewImage, title, description);
}

void shareWeChatMiniProgram(const QString& webpageUrl, const QString& userName, const QString& path,
                            const QByteArray& hdImage, bool withShareTicket, const QString& title,
                            ShareCompletion completion)
{
    // The braces fill one record by position. Both userName and path are strings, so swapping them
    // would still compile.
    QFWeChatLoginManager::shareMiniProgram(webpageUrl, {userName, path, withShareTicket}, hdImage, title,
                                           std::move(completion));
}

void shareWeChatWeb(const QString& url, const QString& title, const QString& description, const QImage& thumbnail,
                    bool timeline, ShareCompletion completion)
{
    QFWeChatLoginManager::shareWebPage(url, title, description, thumbnail, timeline, std::move(completion));
}

void shareWeChatImage(const QImage& thumbnail, const QByteArray& imageData, bool timeline, ShareCompletion completion)
{
    QFWeChatLoginManager::shareImage(thumbnail, imageData, timeline, std::move(completion));
}

void shareFacebookLink(const QString& link)
{
    // Strict mode rejects a malformed link where the default mode would try to repair it. An empty
    // or invalid link opens no dialog.
    if (const QUrl url(link, QUrl::StrictMode); url.isValid())
        FacebookSdk::shared().showShareDialog(url, QFFacebookLoginManager::shareDelegate());
}

void shareTwitter(const QString& text, const QString& url, const QImage& image, Screen* presenter)
{
    QFTwitterLoginManager::shareWithComposer(text, url, image, presenter);
}

void shareDingTalkWeb(const QString& url, const QString& title, const QString& description, const QByteArray& thumbnail)
{
    QFDTLoginManager::shareWebPage(url, title, description, thumbnail);
}

void shareSystem(const std::optional<QString>& text, const QUrl& url, const QImage& image, Screen* presenter,
                 const QRectF& sourceRect, ShareCompletion completion)
{
    QList<ShareItem> items;
    // The test is for presence, not content, so a given but empty text still becomes an item.
    if (text)
        items << *text;
    if (url.isValid())
        items << url;
    if (!image.isNull())
        items << image;
    std::optional<QPoint> anchor;
    // The sheet needs a point to hang from on a tablet alone; elsewhere the anchor stays empty. A
    // source of 300 by 200 gives (150, 100), halves are rounded to whole points, and the default
    // empty rectangle gives (0, 0).
    if (DeviceProfile::isPad())
        anchor = QPointF(sourceRect.width() * 0.5, sourceRect.height() * 0.5).toPoint();
    // Holds its own copy of the completion, so it does not depend on this call's parameters. An
    // error is just logged; the completion hears isDone as the sheet reports it.
    const auto report = [completion](bool isDone, const std::optional<Error>& error) {
        printLine("shareError：" + (error ? error->message : "none"));
        notify(completion, isDone);
    };
    // The completion is reached through report alone, so with neither a presenter nor a root
    // screen no sheet opens and it is not called.
    if (Screen* screen = presenter ? presenter : PhoneWindow::shared().rootScreen())
        presentShareSheet(*screen, items, report, anchor);
}

bool isWeChatInstalled()
{
    return WeChatSdk::shared().isAppInstalled();
}

bool isQQInstalled()
{
    // Asks the manager, not the SDK as the other two checks do, because more than one app counts
    // as QQ.
    return QFQQLoginManager::isInstalled();
}

bool isDingTalkInstalled()
{
    return DingTalkSdk::shared().isAppInstalled();
}

} // namespace QFShareLib
