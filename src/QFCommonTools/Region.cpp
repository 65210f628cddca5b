/*
 * Works out the region that chooses between mainland and other services, and stores it in the user
 * defaults. The SIM's country comes first; after it isCN falls back on the locale, while
 * setRegionCodeWithIP asks the location service. Whichever stores a region first decides, so
 * setRegionCodeWithIP must run before the first isCN for the service's answer to count.
 */
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/Settings.h"
#include "Platform/Core/UserDefaults.h"
#include "QFCommonTools/QFCommonTools.h"
#include "QFCommonTools/QFNetwork.h"

namespace {

constexpr char kRegionKey[] = "QFCommon_RegionCode";
constexpr char kMainland[] = "CN";

QString deviceRegion()
{
    const QString localeRegion = DeviceProfile::regionCode();
    return QFDeviceTools::getRegionCodeFromSIMCard().value_or(localeRegion.isEmpty() ? kMainland : localeRegion);
}

} // namespace

std::optional<QString> QFDeviceTools::getRegionCodeFromSIMCard()
{
    const std::optional<QString> country = DeviceProfile::simCountry();
    // Upper case, so that a SIM's "cn" equals the stored "CN".
    return country ? std::optional(country->toUpper()) : std::nullopt;
}

void QFDeviceTools::getRegionCodeFromIP(bool isTest, std::function<void(const std::optional<QString>&)> completeHandle)
{
    const QString host = Settings::required(isTest ? "hosts/test_mainland_gateway" : "hosts/location");
    const Http::Request request{.url = QUrl("https://" + host + "/base/support/location")};
    Http::Client::shared().send(request, [completeHandle](const Http::Response& response) {
        QFCommonTools::logI(response.description());
        const QJsonObject reply = response.json();
        const bool isSuccess = reply["status"] == QFNetwork::kSuccessStatus;
        notify(completeHandle, isSuccess ? Json::decode<QString>(reply["data"]["country"]) : std::nullopt);
    });
}

namespace QFCommonTools {

bool isCN()
{
    // Only a missing entry is filled in; an empty text counts as stored here, though not in
    // setRegionCodeWithIP.
    if (!UserDefaults::shared().text(kRegionKey))
        setServiceRegion(deviceRegion());
    return UserDefaults::shared().text(kRegionKey) == kMainland;
}

QString regionCode()
{
    // Fixed at the first call; setServiceRegion does not change it.
    static const QString code = deviceRegion();
    return code;
}

void setServiceRegion(const QString& region)
{
    UserDefaults::shared().set(kRegionKey, region);
}

void setRegionCodeWithIP(bool isTest, Action completeHandle)
{
    if (!UserDefaults::shared().text(kRegionKey).value_or("").isEmpty())
        return notify(completeHandle);
    const auto settle = [completeHandle](const std::optional<QString>& country) {
        // If the service names no country, the device's own region is stored, so the completion
        // runs with a region settled either way.
        setServiceRegion(country.value_or(regionCode()));
        notify(completeHandle);
    };
    if (const std::optional<QString> country = QFDeviceTools::getRegionCodeFromSIMCard())
        settle(country);
    else
        QFDeviceTools::getRegionCodeFromIP(isTest, settle);
}

} // namespace QFCommonTools
