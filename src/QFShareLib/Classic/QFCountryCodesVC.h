#pragma once

#include "Platform/UI/Screen.h"
#include "QFShareLib/Account/CountryCodes.h"

class ListView;
class NoCountryNote;

/// The classic country picker. A tap stores the choice in the hub and closes it.
class QFCountryCodesVC : public Screen {
public:
    /// Hears the hub's country as the picker closes, also when nothing was chosen.
    using SelectedClosure = std::function<void(const std::optional<QFShareCountryCode>&)>;

    /// With `isEmailType` it shows and searches the names alone.
    QFCountryCodesVC(bool isEmailType, SelectedClosure selectedClosure);

    /// Presents one, in a stack of its own, over the screen that shows.
    static void show(bool isEmailType, SelectedClosure selectedClosure);

protected:
    void viewDidLoad() override;

private:
    void setUpTable();
    void searchTextChanged(const QString& text);
    void selectRow(int row);
    void finish();

    const bool m_isEmailType;
    const SelectedClosure m_selectedClosure;
    CountryCodeList m_countries;
    ListView* m_tableView = nullptr;
    NoCountryNote* m_noCountry = nullptr;
};
