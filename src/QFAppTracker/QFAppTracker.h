#pragma once

#include "Platform/Core/MainQueue.h"
#include "QFAppTracker/QFAppEvent.h"

#include <QJsonObject>
#include <QUrl>
#include <QVariant>

/// Where the install came from.
struct QFAppTrackerConversionModel {
    bool isOrganic = false;
    bool isFirstLaunch = false;
    /// The channel as our services name it, such as "appstore".
    std::optional<QString> appType;
    /// Our own tracker's id, when its result was taken.
    std::optional<QString> trackerId;
};

/// Marks an object that can carry a user activity on.
class UserActivityRestoring {
public:
    virtual ~UserActivityRestoring() = default;
};

/// Install attribution and product events. Main thread only.
namespace QFAppTracker {

using ConversionCallback = std::function<void(const QFAppTrackerConversionModel&)>;
using RestorationHandler = std::function<void(const QList<UserActivityRestoring*>&)>;

/// Configures the SDKs. That for attribution needs the `InfoList` entries "AttributionDevKey" and "AttributionAppID";
/// without them `start` never completes.
void setup();

/// Asks every source of attribution, and completes when all have answered; and again for each later answer.
void start(const QString& productId, ConversionCallback completion);
/// Restores the attribution of an earlier launch, so that actions are reported under its id.
void setAttribution(const QString& appType, const QString& attributionId);

/// An event that the builder gives no name is dropped.
void logEvent(const std::function<void(QFAppEventModel&)>& builder);

/// The application delegate's events, for the SDKs. The answer is always true.
bool openURL(const QUrl& url, const QVariantMap& options);
bool openURLWithSourceApplication(const QUrl& url, const std::optional<QString>& sourceApplication,
                                  const QVariant& annotation);
bool continueUserActivity(const QUrl& webpageURL, RestorationHandler restorationHandler = {});
void handlePushNotification(const QJsonObject& payload);
void handleBackgroundSession(const QString& identifier, Action completionHandler);

} // namespace QFAppTracker
