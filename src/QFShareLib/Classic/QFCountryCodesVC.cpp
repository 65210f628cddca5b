#include "QFShareLib/Classic/QFCountryCodesVC.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/UI/Lists.h"
#include "QFShareLib/Classic/ClassicControls.h"
#include "QFShareLib/Core/Countries.h"
#include "QFShareLib/Fields/QFCountryCodesTableCell.h"
#include "QFShareLib/Kit/LoginHelpers.h"
#include "QFShareLib/Kit/QFSearchBarView.h"
#include "QFShareLib/Login/LoginScreens.h"
#include "QFShareLib/Login/QFLoginManagerCenter.h"

namespace {

constexpr int kSearchHeight = 48;
constexpr int kGap = 8;
constexpr QMargins kTableMargins(0, 30, 0, 100);

} // namespace

QFCountryCodesVC::QFCountryCodesVC(bool isEmailType, SelectedClosure selectedClosure)
    : m_isEmailType(isEmailType), m_selectedClosure(std::move(selectedClosure)),
      m_countries(countriesMatching({}, isEmailType))
{
}

void QFCountryCodesVC::show(bool isEmailType, SelectedClosure selectedClosure)
{
    auto picker = std::make_unique<QFCountryCodesVC>(isEmailType, std::move(selectedClosure));
    currentViewController()->present(std::make_unique<QFBaseLoginNavigationController>(std::move(picker)));
}

void QFCountryCodesVC::viewDidLoad()
{
    setTitle(loginText("key_SMS_SelectCountryArea"));
    navigationBar().setHairlineColor(Qt::transparent);
    navigationBar().setLeftItem(new XXButton(this, XXButton::Role::back, [this] { finish(); }));

    auto* searchBar = new QFSearchBarView(this);
    searchBar->setGeometry(kGap, safeAreaInsets().top(), width() - 2 * kGap, kSearchHeight);
    searchBar->inputClosure = [this](const QString& text) { searchTextChanged(text); };
    setUpTable();
}

void QFCountryCodesVC::setUpTable()
{
    const int top = safeAreaInsets().top() + kSearchHeight + kGap;
    // Room below for what a phone keeps at its foot: as much as a status bar, by the screen's height.
    const int screenHeight = DeviceProfile::screenSize().height();
    const int statusRoom = screenHeight == 812 || screenHeight == 896 ? 44 : 20;
    m_tableView = named(new ListView(this), "countries");
    m_tableView->setGeometry(0, top, width(),
                             height() - kSearchHeight - (statusRoom + navigationBar().height()) - kGap);
    m_tableView->setShowsIndicator(false);
    m_tableView->addSection({.count = [this] { return m_countries.size(); },
                             .layout = {.length = QFCountryCodesTableCell::kHeight, .margins = kTableMargins},
                             .cells = cellsOf<QFCountryCodesTableCell>(
                                 [this](auto& cell, int row) { cell.configure(m_countries[row], m_isEmailType); }),
                             .onSelect = [this](int row) { selectRow(row); }});
    m_noCountry = new NoCountryNote(m_tableView, m_isEmailType);
    if (const std::optional<qsizetype> selected = selectedCountryCodeIndex())
        m_tableView->scrollToItem(*selected, ScrollPosition::center);
}

void QFCountryCodesVC::searchTextChanged(const QString& text)
{
    m_countries = countriesMatching(text, m_isEmailType);
    printLine("sortString " + text);
    m_tableView->reload();
    m_tableView->setOffset(0);
    m_noCountry->update(text, m_countries.size());
}

void QFCountryCodesVC::selectRow(int row)
{
    QFLoginManagerCenter::shared().selectedCode = m_countries[row];
    m_tableView->refill();
    finish();
}

void QFCountryCodesVC::finish()
{
    dismiss();
    notify(m_selectedClosure, QFLoginManagerCenter::shared().selectedCode);
}
