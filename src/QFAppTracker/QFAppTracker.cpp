/*
 * Runs install attribution and hands product events and the application's links, pushes and
 * background sessions to the SDKs. `setup` belongs before `start`, since it gives the attribution
 * SDK the delegate through which conversion data reach `QFAttributionManager`. `start` stores the
 * callback in `QFAdsTrackerManager` and then enters one source for each enquiry it makes: our own
 * tracker, the attribution SDK and, in some cases, search ads. The manager is the state they
 * share.
 */
#include "QFAppTracker/QFAppTracker.h"

#include "Platform/Core/Console.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/InfoList.h"
#include "Platform/Sdk/AnalyticsSdk.h"
#include "Platform/Sdk/AppTracking.h"
#include "Platform/Sdk/AttributionSdk.h"
#include "QFAppTracker/Conversion.h"
#include "QFAppTracker/QFMyFlyerTracker.h"
#include "QFCommonTools/UsageEvents.h"

#include <QCoreApplication>
#include <QFile>

namespace QFAppTracker {

namespace {

constexpr Duration kConsentDelay = 1500ms;
constexpr Duration kSdkConsentWait = 60s;

void configureAnalytics()
{
    if (QFile::exists(AnalyticsSdk::kConfigurationFile))
        AnalyticsSdk::configure();
}

void configureAttribution()
{
    // Without a developer key nothing is set. With a key but no app id the key is set, yet
    // `configure` is not reached, so no delegate is handed over.
    const QString developerKey = InfoList::text("AttributionDevKey").value_or("");
    if (developerKey.isEmpty())
        return;
    AttributionSdk::setDeveloperKey(developerKey);
    const QString storeAppId = InfoList::text("AttributionAppID").value_or("");
    if (storeAppId.isEmpty())
        return;
    AttributionSdk::configure({.storeAppId = storeAppId,
                               .consentWait = kSdkConsentWait,
                               .collectsSearchAds = false,
                               .collectsPlatformAds = false,
                               .delegate = [](const Result<QJsonObject>& data) {
                                   QFAttributionManager::shared().handleConversionData(data);
                               }});
}

void reportActivation(const QString& productId)
{
    // The tracker completes once whatever the outcome, so this one `sourceFinished` balances the
    // `enterSource` in `requestTrackingConsent`.
    QFMyFlyerTracker::shared().startActivationReport(productId, [] { QFAdsTrackerManager::shared().sourceFinished(); });
}

void requestTrackingConsent(const QString& productId)
{
    // Entered before the delay and the consent dialog, so that the manager counts this source
    // while the user is still deciding.
    QFAdsTrackerManager::shared().enterSource();
    if (!DeviceProfile::isSystemAtLeast(14))
        return reportActivation(productId);
    // The answer is ignored: activation is reported after a refusal too.
    after(kConsentDelay, qApp, [=] { AppTracking::requestConsent([=](bool) { reportActivation(productId); }); });
}

void requestSearchAdsAttribution()
{
    if (AppTracking::hasSearchAdsTokens())
        return;
    QFAdsTrackerManager::shared().enterSource();
    QFCommonTools::putBehavior(rawValue(QFCommonTools::ProductInitKey::attributionRequest), {{"type", 0}});
    // The flag is shared by all copies of the handler. The first call that finds the conversion
    // incomplete exchanges false for true and finishes the source; a further call still handles
    // its details but finds true and doesn't finish it again.
    AppTracking::requestSearchAdsDetails([isFinished = std::make_shared<bool>()](const Result<QJsonObject>& details) {
        handleSearchAdsAttribution(details);
        QFAdsTrackerManager& manager = QFAdsTrackerManager::shared();
        if (!manager.conversionCompleted() && !std::exchange(*isFinished, true))
            manager.sourceFinished();
    });
}

void forwardRestorableObjects(const RestorationHandler& handler, const std::optional<QObjectList>& objects)
{
    if (!objects)
        return;
    // A failed `dynamic_cast` leaves a null in the list, and a single null withholds the whole
    // list from the handler. An empty list has no null and is passed on.
    QList<UserActivityRestoring*> restorable;
    for (QObject* object : *objects)
        restorable << dynamic_cast<UserActivityRestoring*>(object);
    if (!restorable.contains(nullptr))
        notify(handler, restorable);
}

} // namespace

void setup()
{
    configureAnalytics();
    configureAttribution();
}

void start(const QString& productId, ConversionCallback completion)
{
    QFAdsTrackerManager& manager = QFAdsTrackerManager::shared();
    // Stored before the first source is entered, so that no answer can arrive ahead of the
    // callback.
    manager.conversionCallback = std::move(completion);
    requestTrackingConsent(productId);
    AttributionSdk::start();
    manager.enterSource();
    requestSearchAdsAttribution();
}

void setAttribution(const QString& appType, const QString& attributionId)
{
    // Replaces the whole record, so `state` and `retry` become empty and `isAttributed()` is
    // false. The id alone is enough for later actions to be posted.
    QFMyFlyerTracker::shared().trackerContent = {.id = attributionId, .result = appType};
}

void logEvent(const std::function<void(QFAppEventModel&)>& builder)
{
    QFAppEventModel event;
    // The builder fills the local event through a reference, so it must not keep that reference
    // after it returns.
    notify(builder, event);
    if (event.name)
        dispatchEvent(*event.name, event.params);
    else
        printLine("[QFAppTracker / AppEvent] missing event name");
}

bool openURL(const QUrl& url, const QVariantMap& options)
{
    AnalyticsSdk::openUrl(url);
    AttributionSdk::openUrl(url, options);
    return true;
}

bool openURLWithSourceApplication(const QUrl& url, const std::optional<QString>& sourceApplication,
                                  const QVariant& annotation)
{
    AttributionSdk::openUrl(url, sourceApplication, annotation);
    return true;
}

bool continueUserActivity(const QUrl& webpageURL, RestorationHandler restorationHandler)
{
    AnalyticsSdk::continueUserActivity(webpageURL);
    if (!webpageURL.isEmpty())
        AnalyticsSdk::resolveUniversalLink(webpageURL, {});
    // The bound function holds its own copy of the handler, so the SDK can answer after this call
    // has returned.
    AttributionSdk::continueUserActivity(webpageURL, std::bind_front(forwardRestorableObjects, restorationHandler));
    return true;
}

void handlePushNotification(const QJsonObject& payload)
{
    AttributionSdk::handlePushNotification(payload);
}

void handleBackgroundSession(const QString& identifier, Action completionHandler)
{
    AnalyticsSdk::handleBackgroundSession(identifier, std::move(completionHandler));
}

} // namespace QFAppTracker
