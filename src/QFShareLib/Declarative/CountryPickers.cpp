#include "QFShareLib/Declarative/CountryPickers.h"

#include "Platform/Core/Strings.h"
#include "Platform/UI/Navigation.h"
#include "QFShareLib/Core/Countries.h"
#include "QFShareLib/Kit/LoginHelpers.h"
#include "QFShareLib/Kit/LoginMetrics.h"
#include "QFShareLib/Kit/QFSearchBarView.h"
#include "QFShareLib/Login/QFLoginManagerCenter.h"

namespace {

constexpr int kRowHeight = 58;
constexpr QColor kChosenColor(0x4A, 0x88, 0xFF);
constexpr QColor kSeparatorColor(0xF6, 0xF6, 0xF6);

class CountryRow : public QWidget {
public:
    CountryRow()
        : m_title(new Label(this, {}, systemFont(17))),
          m_tick(named(new ImageView(this, loginBundleImage("selectContry")), "countryTick"))
    {
        QHBoxLayout* row = makeRow(nullptr, 8);
        row->addWidget(m_title, 1);
        row->addWidget(m_tick);
        QVBoxLayout* column = makeColumn(this, 0, {rowHorizontalInset, 0, rowHorizontalInset, 0});
        column->addLayout(row, 1);
        column->addWidget(makeHairline(this, Qt::Horizontal, kSeparatorColor));
    }

    void fill(const QString& title, bool isChosen)
    {
        m_title->setText(title);
        m_title->setTextColor(isChosen ? kChosenColor : Qt::black);
        m_tick->setVisible(isChosen);
    }

private:
    Label* m_title;
    ImageView* m_tick;
};

/// The rounded search field with free space around it.
class QFSearchBarPane : public QWidget {
public:
    QFSearchBarPane(QWidget* parent, std::function<void(const QString&)> didChange) : QWidget(parent)
    {
        auto* bar = new QFSearchBarView(this);
        bar->inputClosure = std::move(didChange);
        bar->setFixedHeight(48);
        makeRow(this, 0, QMargins() + 8)->addWidget(bar);
    }
};

} // namespace

QFConutryMacCodePane::QFConutryMacCodePane(QWidget* parent, bool isEmailType, Action selectedClosure)
    : ListView(parent), m_isEmailType(isEmailType)
{
    setObjectName("countries");
    const auto fill = [this](CountryRow& row, int index) {
        row.fill(countryTitle(m_countries[index], m_isEmailType), isSelectedCountry(m_countries[index]));
    };
    const auto choose = [this, selectedClosure](int index) {
        QFLoginManagerCenter::shared().selectedCode = m_countries[index];
        refill();
        notify(selectedClosure);
    };
    addSection({.count = [this] { return m_countries.size(); },
                .layout = {.length = kRowHeight},
                .cells = cellsOf<CountryRow>(fill),
                .onSelect = choose});
}

void QFConutryMacCodePane::search(const QString& text)
{
    m_countries = countriesMatching(text, m_isEmailType);
    reload();
    const auto chosen = std::find_if(m_countries.rbegin(), m_countries.rend(), isSelectedCountry);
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
    const Action close = [this] { dismiss(); };
    setTitle(loginText("key_SMS_SelectCountryArea"));
    navigationBar().setHairlineColor(Qt::transparent);
    navigationBar().setLeftItem(
        navigationBar().makeImageItem("closePicker", "userCenterClose", platformText("close"), close));

    auto* list = new QFConutryMacCodePane(this, false, close);
    QVBoxLayout* column = makeColumn(this);
    column->addWidget(new QFSearchBarPane(this, [list](const QString& text) { list->search(text); }));
    column->addWidget(list, 1);
    column->activate();
    list->search({});
}
