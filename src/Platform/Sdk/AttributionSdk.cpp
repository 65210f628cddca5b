/*
 * Records each attribution call in one journal and answers start with conversion data made from
 * the settings. The delegate is shared state: configure stores it and start reports to it, so
 * configure has to come first for the answer to reach anyone. The journal also serves as memory,
 * since its earlier start entries decide whether a launch is the first.
 */
#include "Platform/Sdk/AttributionSdk.h"

#include "Platform/Core/Settings.h"
#include "Platform/Sdk/SdkJournal.h"

namespace AttributionSdk {

namespace {

constexpr char kJournal[] = "attribution";

std::function<void(const Result<QJsonObject>&)> delegate;

QJsonObject conversionData(bool isFirstLaunch)
{
    QJsonObject data{{"af_status", "Organic"}, {"is_first_launch", isFirstLaunch}};
    if (const std::optional<QString> channel = Settings::find("device/install_channel")) {
        data["af_status"] = "Non-organic";
        data["af_channel"] = *channel;
    }
    return data;
}

} // namespace

void setDeveloperKey(const QString&)
{
    // Only the fact of the call is recorded, so the key stays out of the journal.
    SdkJournal::record(kJournal, "developerKey");
}

void configure(Options options)
{
    SdkJournal::record(kJournal, "configure",
                       {{"storeAppId", options.storeAppId},
                        {"consentWaitMs", qint64(options.consentWait.count())},
                        {"collectsSearchAds", options.collectsSearchAds},
                        {"collectsPlatformAds", options.collectsPlatformAds}});
    delegate = std::move(options.delegate);
}

void start()
{
    // The earlier starts are looked up before this one is recorded; the other way round, no launch
    // would count as the first.
    const QJsonObject data = conversionData(SdkJournal::entries(kJournal, "start").isEmpty());
    SdkJournal::record(kJournal, "start");
    // The data is fixed now, but the delegate is looked up when the call runs, so a configure in
    // between decides who gets it.
    postToMain([data] { notify(delegate, data); });
}

void logEvent(const QString& name, const QJsonObject& values)
{
    SdkJournal::record(kJournal, "event", {{"name", name}, {"parameters", values}});
}

void openUrl(const QUrl& url, const QVariantMap&)
{
    SdkJournal::recordUrl(kJournal, "openUrl", url);
}

void openUrl(const QUrl& url, const std::optional<QString>&, const QVariant&)
{
    SdkJournal::recordUrl(kJournal, "openUrlFromApplication", url);
}

void continueUserActivity(const QUrl& webpageUrl, const RestorationHandler& restorationHandler)
{
    SdkJournal::recordUrl(kJournal, "userActivity", webpageUrl);
    notify(restorationHandler, std::nullopt);
}

void handlePushNotification(const QJsonObject& payload)
{
    // Just the names are kept: a payload with the keys b and a is recorded as "a,b".
    SdkJournal::record(kJournal, "pushNotification", {{"keys", payload.keys().join(',')}});
}

} // namespace AttributionSdk
