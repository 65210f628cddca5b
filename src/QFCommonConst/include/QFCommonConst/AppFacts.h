#pragma once

#include <QJsonObject>

#include <optional>

// Each of these is read once and then kept. An entry of the information list that is no text counts as missing.

const std::optional<QJsonObject>& kQFAppBundleInfoDictionary();
std::optional<QString> kQFAppBuildVersion();
/// The app's display name, not a version number.
std::optional<QString> kQFAppVersion();
std::optional<QString> kQFAppBundleId();
std::optional<QString> kQFAppPlatformName();
QString kQFAppSystemVersion();
QString kQFPhoneName();
