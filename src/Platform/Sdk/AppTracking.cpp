/*
 * Answers questions about tracking consent and search adverts from the device settings. Consent is
 * read afresh by each function that needs it, while the advertising identifier lives in a store of
 * its own. That identifier is made by requestConsent alone, so reading it earlier gives zeros even
 * when the setting allows tracking.
 */
#include "Platform/Sdk/AppTracking.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/KeyValueStore.h"
#include "Platform/Core/MainQueue.h"
#include "Platform/Core/Settings.h"
#include "Platform/Sdk/SdkJournal.h"

#include <QUuid>

namespace {

constexpr char kJournal[] = "tracking";
constexpr char kIdentifierKey[] = "advertisingIdentifier";

KeyValueStore& store()
{
    return supportStore("Tracking");
}

bool isConsentGiven()
{
    return Settings::choice("device/tracking_consent", {"denied", "authorized"}) == "authorized";
}

QString standardText(const QUuid& uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

Result<QJsonObject> searchAdsDetails()
{
    const QString origin = Settings::choice("device/search_ads", {"organic", "attributed", "unavailable"});
    if (origin == "unavailable")
        return Error{"Search-ads attribution is unavailable"};
    // The flags are the texts "true" and "false", not JSON booleans, so a reader has to compare
    // strings.
    const QJsonObject attributed{
        {"iad-attribution", "true"}, {"iad-org-name", "Matte Craft"}, {"iad-conversion-type", "Download"}};
    return QJsonObject{{"Version3.1", origin == "attributed" ? attributed : QJsonObject{{"iad-attribution", "false"}}}};
}

} // namespace

void AppTracking::requestConsent(std::function<void(bool)> completion)
{
    const bool isAuthorized = isConsentGiven();
    SdkJournal::record(kJournal, "requestConsent", {{"isAuthorized", isAuthorized}});
    // The identifier is made once and then kept, so asking again does not change it.
    if (isAuthorized && !store().contains(kIdentifierKey))
        store().set(kIdentifierKey, standardText(QUuid::createUuid()));
    postToMain([=] { notify(completion, isAuthorized); });
}

QString AppTracking::advertisingIdentifier()
{
    // Consent is checked again here: withdrawing it hides the stored identifier, and giving it
    // again brings the same one back.
    const std::optional<QString> identifier = isConsentGiven() ? store().text(kIdentifierKey) : std::nullopt;
    return identifier.value_or(standardText(QUuid()));
}

bool AppTracking::hasSearchAdsTokens()
{
    return DeviceProfile::isSystemAtLeast(14, 3);
}

Result<QString> AppTracking::searchAdsToken()
{
    if (const std::optional<QString> token = Settings::find("device/search_ads_token"); token && hasSearchAdsTokens())
        return *token;
    return Error{"There is no search-ads token"};
}

void AppTracking::requestSearchAdsDetails(std::function<void(const Result<QJsonObject>&)> completion)
{
    SdkJournal::record(kJournal, "requestSearchAdsDetails");
    // The setting is read when the posted call runs, not when the request is made.
    postToMain([completion] { notify(completion, searchAdsDetails()); });
}
