/*
 * Answers questions about the simulated phone from the settings of the section "device", falling
 * back on values drawn from the desktop or fixed here. Settings are read at each call, while the
 * two defaults that query the desktop are worked out once per run. Several answers derive from
 * others: the height decides the notch, which decides the default bar and inset, and the language
 * tag supplies language, region and the fallback for preferred languages.
 */
#include "Platform/Core/DeviceProfile.h"

#include "Platform/Core/Settings.h"

#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QSysInfo>

namespace {

constexpr int kTallHeight = 812;
constexpr int kShortHeight = 667;

int heightThatFitsTheDesktop()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const bool isReal = screen && QGuiApplication::platformName() != "offscreen";
    // An available height of 768 is below 812 and gives 667. With no screen, or on the "offscreen"
    // platform, the result is 812.
    return isReal && screen->availableSize().height() < kTallHeight ? kShortHeight : kTallHeight;
}

QString userLanguageTag()
{
    const QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C)
        return "en-US";
    QString tag = locale.name().replace('_', '-');
    // Qt's name leaves the script out, so "zh-CN" becomes "zh-Hans-CN" by an insertion after the
    // two letters of the language.
    if (locale.language() == QLocale::Chinese)
        tag.insert(2, '-' + QLocale::scriptToCode(locale.script()));
    return tag;
}

} // namespace

QSize DeviceProfile::screenSize()
{
    // Measured at the first call, which therefore has to come after the QGuiApplication exists;
    // before that no screen is found and 812 sticks.
    static const int defaultHeight = heightThatFitsTheDesktop();
    return {Settings::integer("device/width", 375), Settings::integer("device/height", defaultHeight)};
}

int DeviceProfile::screenScale()
{
    return Settings::integer("device/scale", 2);
}

bool DeviceProfile::hasNotch()
{
    return screenSize().height() >= kTallHeight;
}

int DeviceProfile::statusBarHeight()
{
    return Settings::integer("device/status_bar", hasNotch() ? 44 : 20);
}

int DeviceProfile::bottomInset()
{
    return Settings::integer("device/bottom_inset", hasNotch() ? 34 : 0);
}

QString DeviceProfile::name()
{
    return Settings::text("device/name", QSysInfo::machineHostName());
}

QString DeviceProfile::model()
{
    return Settings::text("device/model", QSysInfo::currentCpuArchitecture());
}

QString DeviceProfile::family()
{
    return Settings::choice("device/family", {"iPhone", "iPad"});
}

bool DeviceProfile::isPad()
{
    return family() == "iPad";
}

std::optional<int> DeviceProfile::batteryPercent()
{
    // Any negative setting means no battery, whereas 0 is a valid, empty one.
    const int percent = Settings::integer("device/battery", -1);
    return percent < 0 ? std::nullopt : std::optional(percent);
}

QVersionNumber DeviceProfile::systemVersion()
{
    return QVersionNumber::fromString(Settings::text("device/system_version", "17.0"));
}

bool DeviceProfile::isSystemAtLeast(int major, int minor)
{
    // Qt ranks 17 below 17.0. Normalizing turns 17.0 into 17, so that a setting of "17" still
    // satisfies (17, 0).
    return systemVersion() >= QVersionNumber(major, minor).normalized();
}

QString DeviceProfile::languageTag()
{
    static const QString userTag = userLanguageTag();
    return Settings::text("device/locale", userTag);
}

QString DeviceProfile::languageCode()
{
    return languageTag().section('-', 0, 0);
}

QStringList DeviceProfile::preferredLanguages()
{
    if (!Settings::find("device/languages"))
        return {languageTag()};
    QStringList languages;
    for (const QString& language : Settings::list("device/languages")) {
        if (!language.trimmed().isEmpty())
            languages << language.trimmed();
    }
    return languages;
}

QString DeviceProfile::regionCode()
{
    // "zh-Hans-CN" yields "CN". "zh-Hans" yields "Hans", which is not all capitals and so counts
    // as no region.
    const QString last = languageTag().section('-', 1).section('-', -1);
    return Settings::text("device/region", last == last.toUpper() ? last : QString());
}

std::optional<QString> DeviceProfile::simCountry()
{
    const QString country = Settings::text("device/sim_country");
    return country.isEmpty() ? std::nullopt : std::optional(country);
}

QStringList DeviceProfile::installedApps()
{
    return Settings::list("device/installed_apps");
}
