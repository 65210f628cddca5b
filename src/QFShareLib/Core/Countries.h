#pragma once

#include "QFShareLib/Account/CountryCodes.h"

// The hub's chosen country, and what the pickers show of its list.

/// Without "+".
std::optional<QString> selectedCallingCode();
std::optional<QString> selectedRegion();
/// What a calling-code button shows after its "+": "86" while nothing is chosen.
QString shownCallingCode();
/// Only the regions are compared.
bool isSelectedCountry(const QFShareCountryCode& country);

/// Those whose name or, unless `isEmailType`, calling code holds the text, with regard to case. All for an empty text.
CountryCodeList countriesMatching(const QString& search, bool isEmailType);
/// "Japan +81", or the name alone.
QString countryTitle(const QFShareCountryCode& country, bool isEmailType);
