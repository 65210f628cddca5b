#pragma once

#include "Platform/UI/View.h"
#include "QFShareLib/Account/CountryCodes.h"

/// A row of the country pickers. The hub's chosen country is blue, and has the tick "countryTick".
class QFCountryCodesTableCell : public QWidget {
public:
    static constexpr int kHeight = 58;

    QFCountryCodesTableCell();

    void configure(const QFShareCountryCode& country, bool isEmailType);

private:
    void markSelected(bool isSelected);

    Label* m_codeLabel;
    ImageView* m_selectedIcon;
};
