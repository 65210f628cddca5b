#include "QFCommonTools/DeviceFacts.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/Folders.h"
#include "Platform/Core/InfoList.h"
#include "Platform/Core/Json.h"

namespace {

constexpr int kUnknownBattery = -100;

/// What `work` returned the first time. Each lambda has a type, and so a value, of its own.
template <typename Work>
auto once(Work work)
{
    static const auto value = work();
    return value;
}

QJsonObject phoneTypeDict()
{
    return once([] { return Json::parseObject(*readFile(":/phone-types.json")).value(); });
}

} // namespace

QString QFDeviceTools::getLanguageCode()
{
    const QStringList languages = DeviceProfile::preferredLanguages();
    // A phone without a language counts as a mainland one.
    const QString tag = languages.value(0, "zh-Hans-CN");
    if (tag.isEmpty())
        return "zh";
    return tag.contains("-Hant") ? "tw" : tag.split('-', Qt::SkipEmptyParts).value(0, "en");
}

QString QFDeviceTools::iPhoneType()
{
    return phoneTypeDict().value(DeviceProfile::model()).toString(QFCommonTools::deviceModel());
}

int QFDeviceTools::deviceBatteryValue()
{
    return DeviceProfile::batteryPercent().value_or(kUnknownBattery);
}

namespace QFCommonTools {

QString languageCode()
{
    return once([] { return QFDeviceTools::getLanguageCode(); });
}

QString appName()
{
    return once([] { return InfoList::text("CFBundleDisplayName").value_or(""); });
}

QString programName()
{
    return once([] { return InfoList::text("CFBundleExecutable").value_or(""); });
}

QString appVersion()
{
    return once([] { return InfoList::text("CFBundleShortVersionString").value_or("1.0.0"); });
}

QString deviceName()
{
    return once([] { return DeviceProfile::name(); });
}

QString deviceModel()
{
    return once([] { return DeviceProfile::family(); });
}

QString systemVersion()
{
    return once([] { return DeviceProfile::systemVersion().toString(); });
}

QString phoneType()
{
    return once([] { return QFDeviceTools::iPhoneType(); });
}

int deviceBattery()
{
    return once([] { return QFDeviceTools::deviceBatteryValue(); });
}

QString userAgent()
{
    // The services know this text with its misspelling and its missing blank.
    return QString("Mozilla/5.0 (%1; CPU iOS %2) Moblie/%3 iOS%4/%5 QtNetwork")
        .arg(deviceModel(), systemVersion(), phoneType(), programName(), appName());
}

} // namespace QFCommonTools
