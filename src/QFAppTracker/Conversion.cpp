/*
 * Merges the attribution answers into the one shared conversion model and passes it to the
 * callback. The SDK's answer fills the model and counts as a finished source; once the awaited
 * sources are done, deliverConversion() picks the app type. The search-ads answer is only stored
 * and reported here, for a later delivery to read.
 */
#include "QFAppTracker/Conversion.h"

#include "QFAppTracker/QFMyFlyerTracker.h"
#include "QFCommonTools/Log.h"
#include "QFCommonTools/UsageEvents.h"

namespace {

constexpr char kSearchAdsAppType[] = "ads-apple-flyer";

void putAttributionResponse(const QJsonObject& parameters)
{
    QFCommonTools::putBehavior(rawValue(QFCommonTools::ProductInitKey::attributionResponse), parameters);
}

} // namespace

QFAttributionManager& QFAttributionManager::shared()
{
    static QFAttributionManager manager;
    return manager;
}

void QFAttributionManager::handleConversionData(const Result<QJsonObject>& data)
{
    if (data) {
        // The flag may be a boolean or a number: 1 counts as true, and a missing value as false.
        const QJsonValue isFirstLaunch = data->value("is_first_launch");
        conversionModel.isFirstLaunch = isFirstLaunch.toBool(isFirstLaunch.toDouble() != 0);
        // A missing status counts as organic, and then the app type stays as it was.
        conversionModel.isOrganic = data->value("af_status").toString("organic").toLower() == "organic";
        if (!conversionModel.isOrganic)
            conversionModel.appType =
                data->value("af_channel").toString(data->value("media_source").toString(kStoreAppType));
    }
    // Failed answers count too, or the wait would not end.
    QFAdsTrackerManager::shared().sourceFinished();
}

QFAdsTrackerManager& QFAdsTrackerManager::shared()
{
    static QFAdsTrackerManager manager;
    return manager;
}

void QFAdsTrackerManager::sourceFinished()
{
    // With two sources entered, the first answer lowers the count to 1 and returns, and the second
    // completes the wait. Once completed, or with no source entered, a call delivers at once.
    if (!m_conversionCompleted && m_enterCount > 0) {
        if (--m_enterCount > 0)
            return;
        m_conversionCompleted = true;
    }
    deliverConversion();
}

void QFAdsTrackerManager::deliverConversion()
{
    const QFMyFlyerTracker& tracker = QFMyFlyerTracker::shared();
    QFAppTrackerConversionModel& model = QFAttributionManager::shared().conversionModel;
    // Our own tracker's result wins over search ads, and both overwrite the SDK's app type. The
    // fingerprint is asked for only when none of the three gives one.
    if (const auto& own = tracker.trackerContent; own && own->isAttributed() && own->result) {
        model.appType = own->result;
        model.trackerId = own->id;
    } else if (tracker.appleTrackerContent && tracker.appleTrackerContent->attribution == true) {
        model.appType = kSearchAdsAppType;
    } else if (model.appType.value_or("").isEmpty()) {
        // The callback then waits for this answer. The model is part of a static object, so the
        // captured reference stays valid.
        return tracker.fetchFingerprintAppType([this, &model](const std::optional<QString>& appType) {
            model.appType = appType;
            notify(conversionCallback, model);
        });
    }
    notify(conversionCallback, model);
}

void QFAppTracker::handleSearchAdsAttribution(const Result<QJsonObject>& details)
{
    if (!details)
        return putAttributionResponse({{"type", 0}, {"error", details.error().message}, {"status", 0}});
    QFCommonTools::logI("iad " + (details->isEmpty() ? "空的" : Json::serialize(*details)));
    // Such an answer is neither stored nor reported.
    if (details->isEmpty() || !details->begin()->isObject())
        return;

    const QJsonObject answer = details->begin()->toObject();
    const QJsonValue flag = answer["iad-attribution"];
    // The flag may come as text, where only exactly "true" counts as true.
    const std::optional<bool> attribution = flag.isString() ? std::optional(flag == "true") : Json::decode<bool>(flag);
    QFMyFlyerTracker::shared().appleTrackerContent = {attribution, Json::decode<QString>(answer["iad-org-name"])};

    const bool isAttributed = attribution.value_or(false);
    putAttributionResponse({{"type", "0"},
                            {"attribute_apptype", isAttributed ? kSearchAdsAppType : kStoreAppType},
                            {"attribute_status", int(isAttributed)},
                            {"status", 1},
                            {"firstDownlaod", answer["iad-conversion-type"] == "Download"}});
}
