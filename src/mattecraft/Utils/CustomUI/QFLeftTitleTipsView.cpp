/*
 * Builds a popup card from a wrapping label and a close button placed by hand, outside the layout.
 * The requested width is both the card's minimum and the style's maximum, so longer text adds
 * height, and the button's place, reckoned from that width, still holds.
 */
#include "mattecraft/Utils/CustomUI/QFLeftTitleTipsView.h"

#include "Platform/Core/Strings.h"
#include "mattecraft/Utils/Extensions/ButtonExtension.h"

namespace {

constexpr QMargins kTextInsets(18, 8, 33, 8);
constexpr QSize kCloseSize(11, 11);
constexpr QPoint kCloseOffset(9, 7);
constexpr int kCloseReach = 20;

PopupStyle narrowedTo(int width, PopupStyle style)
{
    style.maximumWidth = width;
    return style;
}

} // namespace

PopupStyle QFLeftTitleTipsView::defaultStyle()
{
    return {.backdrop = {Theme::current().accent, 6}, .arrow = {14, 10}, .distance = 0, .margins = {8, 8, 8, 8}};
}

QFLeftTitleTipsView::QFLeftTitleTipsView(QWidget* host, QSize size, const PopupStyle& style)
    : Popup(host, narrowedTo(size.width(), style)), m_titleLabel(new Label(card(), {}, systemFont(15), Qt::white)),
      m_closeBtn(new Button(card(), "tipClose", {}, {tinted(imageNamed("closeIcon", kCloseSize), Qt::white)},
                            [this] { dismiss(); }))
{
    setObjectName("leftTitleTip");
    card()->setMinimumSize(size);
    m_titleLabel->setWrapping(Label::LineBreak::characters);
    m_titleLabel->setMinimumHeight(size.shrunkBy(kTextInsets).height());
    makeColumn(card(), 0, kTextInsets)->addWidget(m_titleLabel);

    m_closeBtn->setAccessibleName(platformText("close"));
    // For a width of 200 the left edge is at 200 - 33 + 9 = 176 and the top at 8 + 7 = 15, within
    // the 33 pixels kept free of text.
    m_closeBtn->setGeometry({QPoint(size.width() - kTextInsets.right(), kTextInsets.top()) + kCloseOffset, kCloseSize});
    expandSize(m_closeBtn, kCloseReach);
}
