#pragma once

#include "Platform/Core/Result.h"

#include <QJsonObject>

#include <functional>

/// Stand-ins for the phone's tracking consent and advertising services. They write to the `SdkJournal` "tracking",
/// and answer on a later turn of the main loop.
namespace AppTracking {

/// No prompt is shown: the answer is the setting "device/tracking_consent", "denied" unless it is "authorized".
void requestConsent(std::function<void(bool isAuthorized)> completion);

/// The all-zero UUID unless consent was asked for and given.
QString advertisingIdentifier();

/// Whether the system, from 14.3 on, hands out a search-ads token in place of the details.
bool hasSearchAdsTokens();
/// The setting "device/search_ads_token".
Result<QString> searchAdsToken();

/// What older systems know of the search advert that led to the install, keyed by a format version.
/// It follows the setting "device/search_ads": "organic", "attributed" or "unavailable".
void requestSearchAdsDetails(std::function<void(const Result<QJsonObject>&)> completion);

} // namespace AppTracking
