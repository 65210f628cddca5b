#pragma once

#include "Platform/UI/Lists.h"
#include "Platform/UI/Screen.h"
#include "QFShareLib/Account/CountryCodes.h"

class NoCountryNote;

/// The hub's countries with the chosen one marked, named "countries". A tap makes a country the hub's choice.
class QFConutryMacCodePane : public ListView {
public:
    QFConutryMacCodePane(QWidget* parent, bool isEmailType, Action selectedClosure);

    /// An empty text shows them all, with the chosen one on top.
    void search(const QString& text);

private:
    const bool m_isEmailType;
    CountryCodeList m_countries;
    NoCountryNote* m_noCountry;
};

/// The sheet with that list below a search field.
class QFCountryPhoneCodePane : public Screen {
public:
    /// `didClose` runs as the sheet leaves, whichever way it is left; after a tap, the country is the hub's choice by
    /// then.
    static void presentOver(Screen& presenter, Action didClose);

    explicit QFCountryPhoneCodePane(Action didClose) : m_didClose(std::move(didClose)) {}

protected:
    void viewDidLoad() override;
    void viewWillDisappear() override { notify(m_didClose); }

private:
    const Action m_didClose;
};
