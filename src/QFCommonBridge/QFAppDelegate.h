#pragma once

#include "Platform/Core/MainQueue.h"

#include <QJsonObject>
#include <QUrl>

#include <optional>

/// The base of an app's delegate: it notes when the app runs, and passes what comes from outside on to the tracker
/// and then to the login and share component.
class QFAppDelegate : public QObject {
public:
    /// The user defaults that hold the previous run's times, in seconds since 1970.
    static constexpr char kLaunchTimeKey[] = "appLaunchingTime";
    static constexpr char kTerminateTimeKey[] = "appTerminateTime";

    ~QFAppDelegate() override;

    /// Runs the two steps of the launch, and from then on hears of incoming addresses and of the application's end.
    void launch();

    virtual void willFinishLaunching();
    virtual void didFinishLaunching();
    virtual void willTerminate();

    /// These answer what the login and share component answers.
    virtual bool openURL(const QUrl& url, const QVariantMap& options);
    virtual bool openURLWithSource(const QUrl& url, const std::optional<QString>& sourceApplication,
                                   const QVariant& annotation);
    virtual bool continueUserActivity(const QUrl& webpageURL);

    virtual void didReceiveRemoteNotification(const QJsonObject& payload);
    virtual void handleEventsForBackgroundURLSession(const QString& identifier, Action completionHandler);

    /// Now, when the entry is missing or no integer.
    static qint64 storedTime(const QString& key);

private:
    void recordLaunch();
    void recordTerminate() const;

    std::optional<qint64> m_launchTime;
};
