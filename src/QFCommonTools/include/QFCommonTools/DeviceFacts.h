#pragma once

#include "Platform/Core/MainQueue.h"

#include <QJsonValue>

#include <optional>

/// Any thread may read the facts. All but `isCN` keep the value of their first read.
namespace QFCommonTools {

/// Whether the stored region is "CN". The first read stores the device's region.
bool isCN();
/// The SIM's country, else the locale's, else "CN".
QString regionCode();
/// Such as "en" or "zh"; "tw" for traditional Chinese.
QString languageCode();

QString appName();
QString programName();
QString appVersion();

QString deviceName();
/// Such as "iPhone".
QString deviceModel();
QString systemVersion();
/// The marketing name, such as "iPhone 13".
QString phoneType();
/// In percent; -100 when it is unknown.
int deviceBattery();
QString userAgent();
/// 32 lower-case hexadecimal digits that stay the same from launch to launch.
QString deviceUUID();

void setServiceRegion(const QString& region);
/// Unless a region is stored, stores the SIM's country or the one that the location service names. Main thread only.
void setRegionCodeWithIP(bool isTest, Action completeHandle = {});

} // namespace QFCommonTools

/// Works the facts out afresh.
namespace QFDeviceTools {

std::optional<QString> getRegionCodeFromSIMCard();
QString getLanguageCode();
QString iPhoneType();
int deviceBatteryValue();
void getRegionCodeFromIP(bool isTest, std::function<void(const std::optional<QString>& country)> completeHandle);

} // namespace QFDeviceTools

/// Values in the keychain, by service name.
namespace QFCommKeychain {

/// Replaces the item, printing "status" and what removing the earlier one gave; a null value leaves one without data.
bool save(const QString& service, const QJsonValue& data);
/// None unless the item holds a text that `save` wrote.
std::optional<QString> load(const QString& service);
void deleteService(const QString& service);

} // namespace QFCommKeychain
