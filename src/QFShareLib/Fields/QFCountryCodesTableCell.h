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

/// Says, over a country list that a search has emptied, that nothing matches what was typed. Named "noCountry".
class NoCountryNote : public Label {
public:
    NoCountryNote(QWidget* list, bool isEmailType);

    /// Shown while a text is searched for and nothing matches it.
    void update(const QString& search, qsizetype matches);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    const bool m_isEmailType;
};
