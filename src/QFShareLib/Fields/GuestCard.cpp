/*
 * Lays out the guest advice card from top to bottom: a title, two messages and three rows, each
 * row with a hairline above it. The screen set picks spacing and colours, while a tap on a row
 * passes its Choice to didChoose. The guest row is tied to a countdown whose callback rewrites the
 * row, so the row has to exist before the countdown starts.
 */
#include "QFShareLib/Fields/GuestCard.h"

#include "Platform/Core/DeviceProfile.h"
#include "QFShareLib/Configuration.h"
#include "QFShareLib/Fields/LoginControls.h"
#include "QFShareLib/Kit/LoginHelpers.h"
#include "QFShareLib/Kit/LoginMetrics.h"

namespace {

constexpr int kTextInset = 20;
constexpr int kClassicTitleInset = 50;
constexpr int kRowHeight = 42;
constexpr QColor kInk(3, 3, 3);
constexpr QColor kRowText(51, 51, 51);
constexpr QColor kWarning(243, 71, 71);
constexpr QColor kRule(77, 77, 77, 33);

} // namespace

GuestCard::GuestCard(QWidget* parent, ScreenSet set, std::function<void(Choice)> didChoose)
    : View(parent, {Qt::white, 12}), m_column(makeColumn(this)),
      m_countdown(Countdown::forGuest(set), [this] { refreshGuestRow(); })
{
    const bool isClassic = set == ScreenSet::classic;
    setObjectName("guestCard");
    // Must come before the texts: addText works out each label's height from the card's width.
    setFixedWidth(DeviceProfile::screenSize().width() - 2 * guestHorizontalInset);
    // The classic title keeps further in than the messages.
    addText("key_suggestTitle", systemFont(16, QFont::Medium), isClassic ? kRowText : kInk, 18, Qt::AlignHCenter,
            isClassic ? kClassicTitleInset : kTextInset);
    addText("key_goodLogin2", systemFont(13), isClassic ? kInk : kWarning, 10, Qt::AlignLeft, kTextInset);
    addText("key_goodLogin3", systemFont(13), kWarning, 5, Qt::AlignLeft, kTextInset);
    m_column->addSpacing(isClassic ? 25 : 20);

    addRow("guestCardAccount", loginText("key_accountLogin"), std::bind_front(didChoose, Choice::account));
    // The declarative card keeps a point between a row and the line below it.
    const int lineGap = isClassic ? 0 : 1;
    m_column->addSpacing(lineGap);
    m_guestRow = addRow("guestCardContinue", guestLoginTitle(), std::bind_front(didChoose, Choice::guest));
    // Keeps the row's font, so only the colour changes when the countdown ends.
    m_guestRow->setDisabledLook(
        {.font = m_guestRow->look().font, .textColor = isClassic ? QColor(0xBCBCBC) : withAlpha(kRowText, 0.6)});
    if (!isClassic)
        m_guestRow->setMinimumTitleScale(0.1);
    m_column->addSpacing(lineGap);
    addRow("guestCardCancel", loginText("key_cancel_setting"), std::bind_front(didChoose, Choice::cancel));
    // Taken last, when the column holds all its texts, gaps and rows; anything added later would
    // be squeezed into this height.
    setFixedHeight(m_column->sizeHint().height());

    // Without a start the guest row keeps its plain title and can be tapped at once.
    if (QFShareLibUIMaker::shared().isTouristTimeCountDown)
        m_countdown.start();
}

void GuestCard::addText(const QString& key, const QFont& font, const QColor& color, int spaceAbove,
                        Qt::Alignment alignment, int sideInset)
{
    auto* label = named(new Label(this, loginText(key), font, color, alignment), "guestCardText");
    // Fixes the height for the wrapped text. In a card 300 points wide, a side inset of 50 leaves
    // 200 for the lines and an inset of 20 leaves 260; the layout row below must use the same
    // inset, or the text would wrap differently from what was measured.
    label->setWordWrap(true);
    // Around the label rather than in it: a label's frame takes over its own margins when its style changes.
    label->setFixedHeight(label->heightForWidth(width() - 2 * sideInset));
    QHBoxLayout* row = makeRow(nullptr, 0, {sideInset, spaceAbove, sideInset, 0});
    row->addWidget(label);
    m_column->addLayout(row);
}

Button* GuestCard::addRow(const QString& name, const QString& title, Action onTap)
{
    auto* row = new Button(this, name, title, {.font = systemFont(16), .textColor = kRowText}, std::move(onTap));
    row->setFixedHeight(kRowHeight);
    // The line goes in before its row, so there is one between the messages and the first row and
    // none under the last.
    m_column->addWidget(makeHairline(this, Qt::Horizontal, kRule));
    m_column->addWidget(row);
    return row;
}

// Derives both title and state from the countdown on each call, so it can run at any time and any
// number of times once the row exists.
void GuestCard::refreshGuestRow()
{
    // Joins the untrimmed title, a bracket, the seconds and a closing text: with 5 seconds left,
    // "(5" stands between the two texts.
    const QString counting =
        loginText("key_guestLoginor") + '(' + QString::number(m_countdown.seconds()) + loginText("key_goodLogin4");
    m_guestRow->setText(m_countdown.isRunning() ? counting : guestLoginTitle());
    m_guestRow->setEnabled(!m_countdown.isRunning());
}
