/*
 * Gathers small helpers around settings: the rating record's first values, opening links with a
 * message on failure, the legal pages' addresses and language tests. Most language tests pass a
 * fragment to preferredLanguageContains, which looks at the user's first preferred language;
 * isChineseOrJapanese uses the library's language code instead.
 */
#include "mattecraft/Utils/Settings/QFAppSetting.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/KeyValueCache.h"
#include "Platform/Core/OpenUrl.h"
#include "Platform/Core/Settings.h"
#include "Platform/UI/Toast.h"
#include "QFCommonConst/Localization.h"
#include "QFCommonTools/QFCommonTools.h"

namespace QFAppSetting {

void prepareRatingInfo()
{
    KeyValueStore& record = KeyValueCache::named(kRatingCacheName);
    // Each entry is checked by itself, so a record with a count of 4 but no flag gains the flag
    // and keeps its 4.
    if (!record.contains(kCanShowAlertKey))
        record.set(kCanShowAlertKey, true);
    if (!record.contains(kShowedTimesKey))
        record.set(kShowedTimesKey, 0);
}

void openLink(const QUrl& link, const QString& failure, QWidget* host)
{
    // The message may be needed after this function has returned, so the text is copied and the
    // host held by a QPointer, which turns null if the widget is destroyed meanwhile.
    const auto say = [failure, host = QPointer(host)] { Toast::showText(failure, host, 1s); };
    // Also when the address looks openable but nothing takes it, such as a web page without a browser.
    if (!OpenUrl::canOpen(link) || !OpenUrl::open(link, say))
        say();
}

void openSystemSettings(QWidget* host)
{
    openLink(OpenUrl::settingsUrl(), QFLang("key_settings_unopened"), host);
}

int productId()
{
    // toInt gives 0 for a setting that is not a whole number.
    return Settings::required("app/product_id").toInt();
}

QUrl termsUrl()
{
    return Settings::url(QFCommonTools::isCN() ? "pages/terms_mainland" : "pages/terms_overseas");
}

QUrl privacyUrl()
{
    return Settings::url(QFCommonTools::isCN() ? "pages/privacy_mainland" : "pages/privacy_overseas");
}

bool preferredLanguageContains(const QString& text)
{
    const QStringList languages = DeviceProfile::preferredLanguages();
    // Languages further down the list do not count: with "en-US" before "de-DE", "en" is found and
    // "de" is not. An empty list gives false, and the check keeps first() from being called on it.
    return !languages.isEmpty() && languages.first().contains(text);
}

bool isIndonesian()
{
    return preferredLanguageContains("id");
}

bool isGerman()
{
    return preferredLanguageContains("de");
}

bool isRussian()
{
    return preferredLanguageContains("ru");
}

bool isItalian()
{
    return preferredLanguageContains("it");
}

bool isThai()
{
    return preferredLanguageContains("th");
}

bool isTraditionalChinese()
{
    return preferredLanguageContains("tw");
}

bool isEnglish()
{
    return preferredLanguageContains("en");
}

bool isFinnish()
{
    return preferredLanguageContains("fi");
}

bool isCzech()
{
    return preferredLanguageContains("cs");
}

bool isKorean()
{
    return preferredLanguageContains("kr");
}

bool isJapanese()
{
    return preferredLanguageContains("jp");
}

bool isChineseOrJapanese()
{
    const QString language = QFCommonTools::languageCode();
    // "zh" and "jp" may stand anywhere in the code, so "zh-Hans" passes, while "tw" must be the
    // whole of it.
    return language.contains("zh") || language == "tw" || language.contains("jp");
}

} // namespace QFAppSetting
