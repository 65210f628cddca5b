#include "QFShareLib/Fields/QFCountryCodesTableCell.h"

#include "QFShareLib/Core/Countries.h"
#include "QFShareLib/Kit/LoginHelpers.h"
#include "QFShareLib/Kit/LoginMetrics.h"

#include <QEvent>

namespace {

constexpr QColor kChosenColor(0x4A, 0x88, 0xFF);
constexpr QColor kSeparatorColor(0xF6, 0xF6, 0xF6);
constexpr QColor kNoteColor(0x99, 0x99, 0x99);
constexpr int kNoteTop = 40;

} // namespace

QFCountryCodesTableCell::QFCountryCodesTableCell()
    : m_codeLabel(new Label(this, {}, systemFont(17))),
      m_selectedIcon(named(new ImageView(this, loginBundleImage("selectContry")), "countryTick"))
{
    m_selectedIcon->setFixedSize(13, 14);
    QHBoxLayout* row = makeRow(nullptr, 8);
    row->addWidget(m_codeLabel, 1);
    row->addWidget(m_selectedIcon, 0, Qt::AlignVCenter);
    QVBoxLayout* column = makeColumn(this, 0, {rowHorizontalInset, 0, rowHorizontalInset, 0});
    column->addLayout(row, 1);
    column->addWidget(makeHairline(this, Qt::Horizontal, kSeparatorColor));
}

void QFCountryCodesTableCell::configure(const QFShareCountryCode& country, bool isEmailType)
{
    m_codeLabel->setText(countryTitle(country, isEmailType));
    markSelected(isSelectedCountry(country));
}

void QFCountryCodesTableCell::markSelected(bool isSelected)
{
    m_codeLabel->setTextColor(isSelected ? kChosenColor : Qt::black);
    m_selectedIcon->setVisible(isSelected);
}

NoCountryNote::NoCountryNote(QWidget* list, bool isEmailType)
    : Label(list, {}, systemFont(15), kNoteColor, Qt::AlignHCenter | Qt::AlignTop), m_isEmailType(isEmailType)
{
    setObjectName("noCountry");
    setWrapping(LineBreak::words, 4);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    list->installEventFilter(this);
    hide();
}

void NoCountryNote::update(const QString& search, qsizetype matches)
{
    const bool isShown = !search.isEmpty() && matches == 0;
    if (isShown) {
        const QString hint = loginText(m_isEmailType ? "key_SMS_NoMatchHint" : "key_SMS_NoMatchHintCode");
        setText(loginText("key_SMS_NoMatch").arg(search) + '\n' + hint);
        place();
        raise();
    }
    setVisible(isShown);
}

bool NoCountryNote::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize)
        place();
    return Label::eventFilter(watched, event);
}

void NoCountryNote::place()
{
    const int width = parentWidget()->width() - 2 * rowHorizontalInset;
    setGeometry(rowHorizontalInset, kNoteTop, width, heightForWidth(width));
}
