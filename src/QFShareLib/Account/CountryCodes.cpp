/*
 * Downloads two JSON lists, the country names by region and the rows of calling codes, and joins
 * them by region into one list. The second request starts only when the first has succeeded, and a
 * failure of either delivers the stored list instead. A successful merge is written to the user
 * defaults before the caller receives it, so it can serve as the fallback of a later download.
 */
#include "QFShareLib/Account/CountryCodes.h"

#include "Platform/Core/Http.h"
#include "Platform/Core/Settings.h"
#include "Platform/Core/UserDefaults.h"
#include "QFCommonTools/QFCommonTools.h"
#include "QFShareLib/Kit/LoginHelpers.h"

#include <QUuid>

namespace {

// In characters. A region without a name counts as 0 and is dropped by the same test.
constexpr int kShortestName = 2;

struct QFShareTelephonesCode {
    std::optional<QString> country_name;
    std::optional<QList<QString>> country_codes;
    std::optional<QString> telephone_code;
    MC_JSON_FIELDS(country_name, country_codes, telephone_code)
};

/// By region.
using Names = QMap<QString, QString>;
using Rows = QList<QFShareTelephonesCode>;

QString storageKey()
{
    // The device's language is part of the key, so lists stored under different device languages
    // do not overwrite each other.
    return "CountryPhoneCodes" + QFCommonTools::languageCode();
}

QString contentUrl(const QString& path)
{
    return "https://" + Settings::required("hosts/content") + '/' + path;
}

template <typename T>
void fetch(const QString& url, std::function<void(const std::optional<T>&)> completion)
{
    Http::Client::shared().send({.url = url, .acceptedStatuses = {200}}, [completion](const Http::Response& response) {
        // After a failed request the body is not parsed at all; the caller only sees that there is
        // no value.
        completion(response.failure ? std::nullopt : Json::fromText<T>(response.body));
    });
}

CountryCodeList mergeCountryCodes(const Names& names, const Rows& rows)
{
    CountryCodeList merged;
    for (const QFShareTelephonesCode& row : rows) {
        // Must come before first(), which may not be called on an empty list.
        if (!row.country_codes || row.country_codes->isEmpty())
            continue;
        // Only the first region of a row counts: a row for "US" and "CA" gives one entry, for
        // "US".
        const QString& region = row.country_codes->first();
        // As names is const, the operator returns an empty string for a missing region and inserts
        // nothing.
        if (characterCount(names[region]) >= kShortestName)
            merged.append(
                {QUuid::createUuid().toString(QUuid::WithoutBraces), names[region], row.telephone_code, region});
    }
    return merged;
}

} // namespace

void downloadCountryCodes(const std::optional<QString>& language,
                          std::function<void(const std::optional<CountryCodeList>&)> completion)
{
    // What was stored when the download began, whatever another download stores meanwhile.
    const auto fallBack = [completion, stored = Json::decode<CountryCodeList>(
                                           UserDefaults::shared().value(storageKey()))] { completion(stored); };
    const QString namesUrl =
        contentUrl("locales/country/" + language.value_or(QFCommonTools::languageCode()) + "/country.json");
    QFCommonTools::logI("国家区号 url" + namesUrl);
    // The lambdas copy what they use, because this function has returned by the time a reply
    // arrives.
    fetch<Names>(namesUrl, [=](const std::optional<Names>& names) {
        if (!names)
            return fallBack();
        fetch<Rows>(contentUrl("locales/telephones.json"), [=](const std::optional<Rows>& rows) {
            if (!rows)
                return fallBack();
            // The result follows the order of the rows, not that of the names, which the map keeps
            // sorted by region.
            const CountryCodeList merged = mergeCountryCodes(*names, *rows);
            UserDefaults::shared().set(storageKey(), Json::encode(merged));
            QFCommonTools::logI("国家区号获取成功 ");
            completion(merged);
        });
    });
}
