/*
 * Lays an icon and a text field in a rounded row and passes the field's text to one closure. The
 * trigger is an app-wide notification rather than the field's own signal, so the closure may hear
 * the same text repeatedly.
 */
#include "QFShareLib/Kit/QFSearchBarView.h"

#include "Platform/Core/NotificationCenter.h"
#include "Platform/UI/PhoneWindow.h"
#include "QFShareLib/Kit/LoginHelpers.h"

QFSearchBarView::QFSearchBarView(QWidget* parent)
    : View(parent, {QColor(0xF6F6F6), 10}), m_textField(new TextField(this, "searchField", loginText("key_SMS_Search")))
{
    auto* searchIcon = new ImageView(this, loginBundleImage("search"));
    searchIcon->setFixedSize(18, 18);
    m_textField->setFixedHeight(20);
    QHBoxLayout* row = makeRow(this, 10, {9, 0, 9, 0});
    row->addWidget(searchIcon);
    row->addWidget(m_textField);

    // Any field's change is heard, as the owner expects; the text is always the search field's own.
    NotificationCenter::shared().observe(kTextFieldTextDidChangeNotification, this,
                                         [this] { notify(inputClosure, m_textField->text()); });
    // Return only gives up the focus; the closure is not called from here.
    connect(m_textField, &QLineEdit::returnPressed, this, [] { PhoneWindow::shared().resetFocus(); });
}
