#pragma once

#include "Platform/Core/Clock.h"
#include "Platform/Core/Result.h"

#include <QJsonObject>
#include <QUrl>

/// The stand-in for the install-attribution SDK. It writes to the `SdkJournal` "attribution". Main thread only.
namespace AttributionSdk {

struct Options {
    QString storeAppId;
    /// How long nothing is sent while the user has not answered the tracking-consent request.
    Duration consentWait = 0s;
    bool collectsSearchAds = true;
    bool collectsPlatformAds = true;
    /// Gets the conversion data after each `start`.
    std::function<void(const Result<QJsonObject>&)> delegate;
};

/// Takes the objects that could carry a user activity on, if there are any.
using RestorationHandler = std::function<void(const std::optional<QObjectList>&)>;

void setDeveloperKey(const QString& key);
void configure(Options options);
/// Always answers the delegate: the install is organic unless the setting "device/install_channel" names a channel.
void start();

void logEvent(const QString& name, const QJsonObject& values);
void openUrl(const QUrl& url, const QVariantMap& options);
void openUrl(const QUrl& url, const std::optional<QString>& sourceApplication, const QVariant& annotation);
void continueUserActivity(const QUrl& webpageUrl, const RestorationHandler& restorationHandler);
void handlePushNotification(const QJsonObject& payload);

} // namespace AttributionSdk
