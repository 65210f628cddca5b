#include "Platform/Core/OpenUrl.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/Folders.h"
#include "Platform/Core/InfoList.h"
#include "Platform/Core/MainQueue.h"
#include "Platform/Core/Settings.h"

#include <QDesktopServices>
#include <QFile>

namespace {

Action showSettingsPage;

bool openOnDesktop(const QUrl& url)
{
    if (url != OpenUrl::settingsUrl())
        return QDesktopServices::openUrl(url);
    if (showSettingsPage) {
        showSettingsPage();
        return true;
    }
    const QString path = Settings::filePath();
    return (QFile::exists(path) || writeFile(path, {})) && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

OpenUrl::Handler currentOpener = openOnDesktop;
OpenUrl::Handler currentReceiver;

bool isOwn(const QUrl& url)
{
    return url.scheme() == InfoList::text("CFBundleURLScheme");
}

} // namespace

bool OpenUrl::canOpen(const QUrl& url)
{
    static const QStringList builtIn = {"http", "https", "mailto", "tel", settingsUrl().scheme()};
    // WeChat answers to a second scheme, by which its SDK tells that it takes universal links.
    const QString app = url.scheme() == "weixinulapi" ? "weixin" : url.scheme();
    return isOwn(url) || builtIn.contains(url.scheme()) || DeviceProfile::installedApps().contains(app);
}

bool OpenUrl::open(const QUrl& url)
{
    // A desktop opener takes an address without a scheme for a local file.
    static const QStringList refused = {"", "file", "qrc", "about", "data", "blob", "javascript"};
    if (!url.isValid() || refused.contains(url.scheme()))
        return false;
    if (!isOwn(url))
        return currentOpener(url);
    postToMain([url] { receive(url); });
    return true;
}

QUrl OpenUrl::settingsUrl()
{
    return QUrl("app-settings:");
}

void OpenUrl::setSettingsPage(Action show)
{
    showSettingsPage = std::move(show);
}

void OpenUrl::setOpener(Handler opener)
{
    currentOpener = std::move(opener);
}

bool OpenUrl::receive(const QUrl& url)
{
    return currentReceiver && currentReceiver(url);
}

void OpenUrl::setReceiver(Handler receiver)
{
    currentReceiver = std::move(receiver);
}
