#pragma once

#include "Platform/Core/Json.h"

#include <functional>

struct QFShareCountryCode {
    /// A UUID, which is new at every download.
    QString id;
    /// In the device's language.
    std::optional<QString> countryName;
    /// The calling code, without "+".
    std::optional<QString> code;
    std::optional<QString> region;

    MC_JSON_FIELDS(id, countryName, code, region)
    bool operator==(const QFShareCountryCode&) const = default;
};

inline size_t qHash(const QFShareCountryCode& country, size_t seed = 0)
{
    return qHash(country.id, seed);
}

using CountryCodeList = QList<QFShareCountryCode>;

/// Fetches the names and the calling codes from the host "hosts/content", merges them in the order of the codes and
/// stores the result. When either list fails, it yields what was last stored for the device's language.
void downloadCountryCodes(const std::optional<QString>& language,
                          std::function<void(const std::optional<CountryCodeList>&)> completion);
