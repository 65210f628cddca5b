/*
 * Describes the requests to the support service and sends none of them. Paths and parameters are
 * put together here, while the callers choose the transport: `QFNetwork` takes a description as it
 * is, and code that builds its own HTTP request gets the address from `urlOf`. Version, language
 * and device facts are read anew on each call.
 */
#include "QFProductApi.h"

#include "Platform/Core/DeviceProfile.h"
#include "QFCommonTools/DeviceFacts.h"

using namespace QFCommonTools;

namespace {

// The install report and the version check both send this, so the two name the same platform.
constexpr char kPlatform[] = "ios";

// Leaves the common parameters and headers unset, so requests through `QFNetwork` keep passing the
// app's interceptor.
QFApiProtocol support(const QFRequestModel& model)
{
    return {QFBaseDomainType::common(QFCommonDomainType::support), model};
}

} // namespace

QFApiProtocol QFProductApi::uploadInstallationDatas(int productID, const QString& appType, qint64 startTime,
                                                    qint64 endTime, const QString& idfa)
{
    // Empty when the device lists no language; the report then holds a JSON null instead of an
    // empty string.
    const QString language = DeviceProfile::preferredLanguages().value(0);
    const QJsonObject report{{"product_id", productID},
                             {"device_hash", deviceUUID()},
                             {"user_id", 0},
                             {"apptype", appType},
                             {"start_time", startTime},
                             {"end_time", endTime},
                             {"app_version", appVersion()},
                             {"os_language", language.isEmpty() ? QJsonValue() : language},
                             {"ui_language_code", languageCode()},
                             {"idfa", idfa},
                             {"platform", kPlatform},
                             {"os_version", osVersion()}};
    return support({"v2/client/collections", Http::Method::Post, report});
}

QFApiProtocol QFProductApi::versionUpdate(int productID, const std::optional<QString>& type)
{
    // Without a type the check asks for "appstore". As this is a GET, these values become the
    // query.
    const QJsonObject query{{"apptype", type.value_or(kDefaultAppType)},
                            {"language", languageCode()},
                            {"version", appVersion()},
                            {"platform", kPlatform}};
    // The product stands in the path and not in the query: product 12 gives
    // "v2/client/updates/12".
    return support({"v2/client/updates/" + QString::number(productID), Http::Method::Get, query});
}

QFApiProtocol QFProductApi::feedback()
{
    return support({"v2/feedbacks", Http::Method::Post});
}

QUrl QFProductApi::urlOf(const QFApiProtocol& api)
{
    // The base ends in "/" and the path starts without one, so plain joining gives a single slash.
    // Strict parsing turns a malformed address into an empty URL, which the install report checks
    // for.
    return QUrl(api.domainType.baseUrl() + api.requestModel.apiName, QUrl::StrictMode);
}

QString QFProductApi::osVersion()
{
    return "iOS " + systemVersion() + " (" + deviceModel() + ')';
}
