/*
 * Builds the pieces that the screens of size standards share: a table row on a shadowed card, the
 * search box and a caption. A card's shadow falls outside the card, so the transparent parent
 * paints it, from the list that addShadow fills. The row derives from that parent and registers
 * its own card when it is built; configure then only changes the texts.
 */
#include "mattecraft/Sections/IDCardMade/StandardViews.h"

#include "QFCommonConst/QFCommonConst.h"
#include "mattecraft/Sections/IDCardMade/IDPhotoStandards.h"

#include <QPainter>

namespace {

constexpr int kCornerRadius = 8;
constexpr int kShadowReach = 8;
constexpr QColor kShadowColor(173, 173, 173);
constexpr double kShadowAlpha = 0.3;

} // namespace

Backdrop CardHolder::cardBackdrop()
{
    return {Qt::white, kCornerRadius};
}

void CardHolder::addShadow(QWidget* card, QPoint offset, double opacity)
{
    m_shadows << Shadow{card, offset, opacity};
}

void CardHolder::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (const auto& [card, offset, opacity] : m_shadows) {
        // The card's geometry is read at each paint, so the shadow follows a card that the layout
        // has moved or resized.
        drawDroppedShadow(painter, card->geometry(), offset, kCornerRadius,
                          withAlpha(kShadowColor, kShadowAlpha * opacity), kShadowReach);
    }
}

QFIDPhotoCell::QFIDPhotoCell()
    : m_backView(new View(this, cardBackdrop())),
      m_titleLabel(new Label(m_backView, {}, systemFont(16, QFont::Medium), QColor(0x333333))),
      m_detailLabel(new Label(m_backView, {}, systemFont(13), QColor(0x999999)))
{
    setCursor(Qt::PointingHandCursor);
    addShadow(m_backView, {0, 2});
    // The shadow reaches 8 points and is shifted down by 2, so it needs 6 points above the card
    // and 10 below; margins of 8 and 10 leave room for it. Of the row's 96 points the card gets
    // 78.
    makeColumn(this, 0, {16, 8, 16, 10})->addWidget(m_backView);
    QVBoxLayout* lines = makeColumn(m_backView, 4, {18, 16, 18, 16});
    lines->addWidget(m_titleLabel);
    lines->addWidget(m_detailLabel);
}

void QFIDPhotoCell::configure(const QFIDPhotoModel& standard)
{
    m_titleLabel->setText(rowTitle(standard));
    m_detailLabel->setText(standard.pxSize.value_or("") + " | " + standard.physicalSize.value_or(""));
    setAccessibleName(m_titleLabel->text());
}

View* makeSearchBox(QWidget* parent, QWidget* content, int rightMargin)
{
    auto* box = new View(parent, {QColor(0xF8F8F8), kCornerRadius});
    box->setFixedHeight(55);
    QHBoxLayout* row = makeRow(box, 12, {10, 0, rightMargin, 0});
    row->addWidget(new ImageView(box, imageNamed("search", {21, 21})));
    row->addWidget(content, 1);
    return box;
}

Label* makePopularCaption(QWidget* parent, QPoint position)
{
    auto* caption = new Label(parent, QFLang("key_popular_size"), systemFont(18, QFont::Medium), QColor(0x202020));
    // The left inset is repeated on the right: at x = 16 on a screen 375 wide, the caption is 343
    // wide.
    caption->setGeometry({position, QSize(kQFScreenWidth() - 2 * position.x(), 30)});
    return caption;
}
