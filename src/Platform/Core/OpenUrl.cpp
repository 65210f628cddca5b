#include "Platform/Core/OpenUrl.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/Folders.h"
#include "Platform/Core/InfoList.h"
#include "Platform/Core/MainQueue.h"
#include "Platform/Core/Settings.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

Action showSettingsPage;

/// The desktop's own opener, which says by its exit status whether anything took the address. Qt would start it and
/// report success whatever came of it. Without it, Qt looks for a browser itself.
bool launch(const QUrl& url, const Action& didFail)
{
    const QString opener = QStandardPaths::findExecutable("xdg-open");
    if (opener.isEmpty())
        return QDesktopServices::openUrl(url);
    auto* process = new QProcess(qApp);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const auto end = [process, didFail](bool isSuccess) {
        if (!isSuccess)
            notify(didFail);
        process->deleteLater();
    };
    QObject::connect(process, &QProcess::finished, process, [end](int code, QProcess::ExitStatus status) {
        end(code == 0 && status == QProcess::NormalExit);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [end](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            end(false);
    });
    process->start(opener, {url.toString(QUrl::FullyEncoded)});
    return true;
}

bool openOnDesktop(const QUrl& url, const Action& didFail)
{
    if (url != OpenUrl::settingsUrl())
        return launch(url, didFail);
    if (showSettingsPage) {
        showSettingsPage();
        return true;
    }
    const QString path = Settings::filePath();
    return (QFile::exists(path) || writeFile(path, {})) && launch(QUrl::fromLocalFile(path), didFail);
}

OpenUrl::Opener currentOpener = openOnDesktop;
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

bool OpenUrl::open(const QUrl& url, Action didFail)
{
    // A desktop opener takes an address without a scheme for a local file.
    static const QStringList refused = {"", "file", "qrc", "about", "data", "blob", "javascript"};
    if (!url.isValid() || refused.contains(url.scheme()))
        return false;
    if (!isOwn(url))
        return currentOpener(url, didFail);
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

OpenUrl::Opener OpenUrl::desktopOpener()
{
    return openOnDesktop;
}

void OpenUrl::setOpener(Opener opener)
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
