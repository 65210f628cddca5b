/*
 * Lets the user search for a country in a sheet and keeps the tapped one in QFLoginManagerCenter.
 * Text from the search bar goes to the list's search, which replaces the shown countries and
 * reloads the rows. A tap stores the choice first and only then runs the closure that dismisses
 * the sheet, so whoever hears of the closing finds the new choice in place.
 */
#include "QFShareLib/Declarative/CountryPickers.h"

#include "Platform/Core/Strings.h"
#include "Platform/UI/Navigation.h"
#include "QFShareLib/Core/Countries.h"
#include "QFShareLib/Fields/QFCountryCodesTableCell.h"
#include "QFShareLib/Kit/LoginHelpers.h"
#include "QFShareLib/Login/QFLoginManagerCenter.h"

namespace {

/// The rounded search field with free space around it. It hears only its own text, and Return leaves it as it is.
class QFSearchBarPane : public QWidget {
public:
    QFSearchBarPane(QWidget* parent, std::function<void(const QString&)> didChange) : QWidget(parent)
    {
        auto* bar = named(new View(this, {QColor(0xF6F6F6), 10}), "searchBar");
        bar->setFixedHeight(48);
        auto* icon = named(new ImageView(bar, loginBundleImage("search")), "searchIcon");
        icon->setFixedSize(18, 18);
        auto* field = new TextField(bar, "searchField", loginText("key_SMS_Search"));
        connect(field, &QLineEdit::textChanged, this, [didChange](const QString& text) { notify(didChange, text); });
        QHBoxLayout* row = makeRow(bar, 0, {8, 0, 0, 0});
        row->addWidget(icon);
        row->addSpacing(7);
        row->addWidget(field, 1);
        // Empty margins plus 8 give 8 on all four sides.
        makeRow(this, 0, QMargins() + 8)->addWidget(bar);
    }
};

} // namespace

QFConutryMacCodePane::QFConutryMacCodePane(QWidget* parent, bool isEmailType, Action selectedClosure)
    : ListView(parent), m_isEmailType(isEmailType), m_noCountry(new NoCountryNote(this, isEmailType))
{
    setObjectName("countries");
    // These closures read m_countries when they are called, so a search only has to replace that
    // list and reload. Until the first search there are no rows.
    const auto fill = [this](auto& cell, int index) { cell.configure(m_countries[index], m_isEmailType); };
    const auto choose = [this, selectedClosure](int index) {
        QFLoginManagerCenter::shared().selectedCode = m_countries[index];
        refill();
        notify(selectedClosure);
    };
    addSection({.count = [this] { return m_countries.size(); },
                .layout = {.length = QFCountryCodesTableCell::kHeight},
                .cells = cellsOf<QFCountryCodesTableCell>(fill),
                .onSelect = choose});
}

void QFConutryMacCodePane::search(const QString& text)
{
    m_countries = countriesMatching(text, m_isEmailType);
    // The scroll position worked out below refers to the new countries, so the rows have to be
    // replaced before it is used.
    reload();
    m_noCountry->update(text, m_countries.size());
    const auto chosen = std::find_if(m_countries.rbegin(), m_countries.rend(), isSelectedCountry);
    // The search ran backwards, so the iterator has to be turned into an index from the front.
    // With 5 countries and the chosen one at index 1, chosen is rbegin() + 3, rend() - chosen is
    // 2, and taking off 1 gives index 1.
    if (text.isEmpty() && chosen != m_countries.rend())
        scrollToItem(m_countries.rend() - chosen - 1, ScrollPosition::start);
    else
        setOffset(0);
}

void QFCountryPhoneCodePane::presentOver(Screen& presenter, Action didClose)
{
    auto sheet = std::make_unique<NavigationController>(std::make_unique<QFCountryPhoneCodePane>(std::move(didClose)));
    sheet->presentationStyle = PresentationStyle::pageSheet;
    presenter.present(std::move(sheet));
}

void QFCountryPhoneCodePane::viewDidLoad()
{
    setTitle(loginText("key_SMS_SelectCountryArea"));
    navigationBar().setHairlineColor(Qt::transparent);
    navigationBar().setLeftItem(
        navigationBar().makeImageItem("closePicker", "userCenterClose", platformText("close"), [this] { dismiss(); }));

    auto* list = new QFConutryMacCodePane(this, false, [this] { dismiss(); });
    QVBoxLayout* column = makeColumn(this);
    column->addWidget(new QFSearchBarPane(this, [list](const QString& text) { list->search(text); }));
    column->addWidget(list, 1);
    // Lays out the column at once instead of waiting for the event loop, so that the list has its
    // place before the search below scrolls it.
    column->activate();
    list->search({});
}
