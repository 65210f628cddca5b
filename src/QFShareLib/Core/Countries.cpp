/*
 * Reads the hub's chosen country and filters its country list for the pickers. Nothing is kept
 * here, so each call sees the hub's current state.
 */
#include "QFShareLib/Core/Countries.h"

#include "QFShareLib/Login/QFLoginManagerCenter.h"

namespace {

// Without a choice this is a default record, which lets the callers below skip the check.
QFShareCountryCode selectedCountry()
{
    return QFLoginManagerCenter::shared().selectedCode.value_or(QFShareCountryCode());
}

} // namespace

std::optional<QString> selectedCallingCode()
{
    return selectedCountry().code;
}

std::optional<QString> selectedRegion()
{
    return selectedCountry().region;
}

QString shownCallingCode()
{
    return selectedCallingCode().value_or("86");
}

// Compares optionals, so two absent regions count as equal.
bool isSelectedCountry(const QFShareCountryCode& country)
{
    return country.region == selectedRegion();
}

CountryCodeList countriesMatching(const QString& search, bool isEmailType)
{
    // A missing field counts as empty text and matches just an empty search. "81" finds Japan by
    // its code, but not with `isEmailType`.
    const auto matches = [&](const std::optional<QString>& field) { return field.value_or("").contains(search); };
    CountryCodeList countries = QFLoginManagerCenter::shared().countryCodes.value_or(CountryCodeList());
    countries.removeIf([&](const QFShareCountryCode& country) {
        return !matches(country.countryName) && (isEmailType || !matches(country.code));
    });
    return countries;
}

QString countryTitle(const QFShareCountryCode& country, bool isEmailType)
{
    const QString name = country.countryName.value_or("");
    return isEmailType ? name : name + " +" + country.code.value_or("");
}
