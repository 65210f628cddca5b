#pragma once

#include <QSize>
#include <QStringList>
#include <QVersionNumber>

#include <optional>

/// The phone that the app believes it runs on. Each fact is a setting of the section "device", named in its comment.
namespace DeviceProfile {

/// "width", "height", in points: 375 × 812, or 375 × 667 where the desktop is lower than that.
QSize screenSize();
/// "scale": 2.
int screenScale();
/// Whether the screen is tall enough to have a notch and a home indicator.
bool hasNotch();
/// "status_bar": 44 with a notch, else 20.
int statusBarHeight();
/// "bottom_inset": 34 with a notch, else 0.
int bottomInset();

/// "name": the host name.
QString name();
/// "model": the hardware's identifier.
QString model();
/// "family": "iPhone" or "iPad".
QString family();
bool isPad();
/// "battery", in percent: none, as for a machine without one.
std::optional<int> batteryPercent();
/// "system_version": 17.0.
QVersionNumber systemVersion();
bool isSystemAtLeast(int major, int minor = 0);

/// "locale", as a language tag such as "en-US" or "zh-Hans-CN": the user's locale, with C counting as en-US.
QString languageTag();
/// The tag's language, such as "zh".
QString languageCode();
/// "languages": the user's languages in the order of preference, such as "pt-BR, en"; else the locale's tag alone.
QStringList preferredLanguages();
/// "region": the tag's region, such as "CN".
QString regionCode();

/// "sim_country": the carrier's ISO country code; none without a SIM.
std::optional<QString> simCountry();
/// "installed_apps": the URL schemes that other apps on the phone answer to, such as "weixin".
QStringList installedApps();

} // namespace DeviceProfile
