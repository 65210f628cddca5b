#include "QFCommonConst/AppFacts.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/InfoList.h"
#include "Platform/Core/Json.h"

namespace {

std::optional<QString> bundleText(const QString& key)
{
    return Json::decode<QString>(kQFAppBundleInfoDictionary().value_or(QJsonObject()).value(key));
}

} // namespace

const std::optional<QJsonObject>& kQFAppBundleInfoDictionary()
{
    static const auto dictionary = InfoList::all().isEmpty() ? std::nullopt : std::optional(InfoList::all());
    return dictionary;
}

std::optional<QString> kQFAppBuildVersion()
{
    return bundleText("CFBundleVersion");
}

std::optional<QString> kQFAppVersion()
{
    return bundleText("CFBundleDisplayName");
}

std::optional<QString> kQFAppBundleId()
{
    return bundleText("CFBundleIdentifier");
}

std::optional<QString> kQFAppPlatformName()
{
    return bundleText("DTPlatformName");
}

QString kQFAppSystemVersion()
{
    static const QString version = DeviceProfile::systemVersion().toString();
    return version;
}

QString kQFPhoneName()
{
    static const QString name = DeviceProfile::name();
    return name;
}
