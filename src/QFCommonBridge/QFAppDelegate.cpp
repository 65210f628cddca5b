#include "QFCommonBridge/QFAppDelegate.h"

#include "Platform/Core/Clock.h"
#include "Platform/Core/OpenUrl.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Sdk/Login/SocialSdks.h"
#include "QFAppTracker/QFAppTracker.h"
#include "QFCommonTools/Files.h"
#include "QFShareLib/QFShareLib.h"

#include <QCoreApplication>
#include <QDir>

namespace {

void emptyTemporaryFolder()
{
    const QString folder = QFCommonTools::tempAppPathDirector();
    // An empty path would mean the working directory.
    if (folder.isEmpty())
        return;
    for (const QString& name :
         QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        QFCommonTools::deleteFile(folder + '/' + name);
}

} // namespace

QFAppDelegate::~QFAppDelegate()
{
    OpenUrl::setReceiver({});
}

void QFAppDelegate::launch()
{
    willFinishLaunching();
    didFinishLaunching();
    OpenUrl::setReceiver([this](const QUrl& url) {
        const bool isUniversalLink = url.scheme() == "https" || url.scheme() == "http";
        return isUniversalLink ? continueUserActivity(url) : openURL(url, {});
    });
    connect(qApp, &QCoreApplication::aboutToQuit, this, &QFAppDelegate::willTerminate);
}

void QFAppDelegate::willFinishLaunching()
{
    recordLaunch();
}

void QFAppDelegate::didFinishLaunching()
{
    FacebookSdk::shared().didFinishLaunching({});
}

void QFAppDelegate::willTerminate()
{
    recordTerminate();
}

bool QFAppDelegate::openURL(const QUrl& url, const QVariantMap& options)
{
    QFAppTracker::openURL(url, options);
    return QFShareLib::openURLWithOptions(url, options);
}

bool QFAppDelegate::openURLWithSource(const QUrl& url, const std::optional<QString>& sourceApplication,
                                      const QVariant& annotation)
{
    QFAppTracker::openURLWithSourceApplication(url, sourceApplication, annotation);
    return QFShareLib::openURLWithSourceApplication(url, sourceApplication, annotation);
}

bool QFAppDelegate::continueUserActivity(const QUrl& webpageURL)
{
    QFAppTracker::continueUserActivity(webpageURL);
    return QFShareLib::continueUserActivity(webpageURL);
}

void QFAppDelegate::didReceiveRemoteNotification(const QJsonObject& payload)
{
    QFAppTracker::handlePushNotification(payload);
}

void QFAppDelegate::handleEventsForBackgroundURLSession(const QString& identifier, Action completionHandler)
{
    QFAppTracker::handleBackgroundSession(identifier, std::move(completionHandler));
}

qint64 QFAppDelegate::storedTime(const QString& key)
{
    return UserDefaults::shared().integer(key).value_or(Clock::now().toSecsSinceEpoch());
}

void QFAppDelegate::recordLaunch()
{
    m_launchTime = Clock::now().toSecsSinceEpoch();
    emptyTemporaryFolder();
}

void QFAppDelegate::recordTerminate() const
{
    if (m_launchTime)
        UserDefaults::shared().set(kLaunchTimeKey, *m_launchTime);
    else
        UserDefaults::shared().remove(kLaunchTimeKey);
    UserDefaults::shared().set(kTerminateTimeKey, Clock::now().toSecsSinceEpoch());
}
