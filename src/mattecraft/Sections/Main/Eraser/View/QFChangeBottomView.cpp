/*
 * Builds the row of tool buttons, passes their presses on to the delegate and shares the width out
 * among them. The whitening button has a share from 0 to 1 of a full slot; the collapse animation
 * changes that share and arranges the whole row anew at each step, so the other buttons grow into
 * the space.
 */
#include "mattecraft/Sections/Main/Eraser/View/QFChangeBottomView.h"

#include "Platform/Core/DeviceProfile.h"
#include "QFCommonConst/QFCommonConst.h"
#include "mattecraft/Sections/Main/Eraser/View/EditorPanel.h"

namespace {

// Clear of the sides by so much that the first tool lies under the pointer of the hints that point at it, which
// keep 21 from the screen's edge and point 36 to 53 in from their left end.
constexpr int kSideMargin = 38;
constexpr int kTopMargin = 6;
constexpr Duration kCollapseDuration = 250ms;

PopupStyle tipStyle()
{
    PopupStyle style = TipBubble::defaultStyle();
    style.hidesOnTapOutside = true;
    return style;
}

} // namespace

QFChangeBottomView::QFChangeBottomView(QWidget* parent, bool isWhiteImageStyle)
    : View(parent, {Qt::white}),
      m_popupView(named(new TipBubble(parent, QFLang("white_pic_tip"), tipStyle()), "sizeTip"))
{
    using Delegate = QFChangeBottomViewDelegate;
    setObjectName("bottomBar");
    m_manualBtn = addTool("manualBtn", QFLang("key_tool_manual"), "tool_manual", &Delegate::actionForManual);
    addTool("backgroundBtn", QFLang("key_tool_background"), "tool_background", &Delegate::actionForBackground);
    addTool("beautyBtn", QFLang("key_tool_adjust"), "tool_adjust", &Delegate::actionForBeauty);
    m_whiteningBtn = addTool("whiteningBtn", QFLang("key_tool_beauty"), "tool_beauty", &Delegate::actionForWhitening);
    m_cutSizeBtn = addTool("cutSizeBtn", QFLang("key_tool_size"), "tool_size", &Delegate::actionForCutSize);
    addTool("moreBtn", QFLang("key_bar_more"), "tool_more", &Delegate::actionForMore);
    // The order of this list is the order on screen, so moving the entry is enough; arrange()
    // reads it later.
    if (isWhiteImageStyle)
        m_tools.move(m_tools.indexOf(m_cutSizeBtn), 0);
    m_cutSizeBtn->onTap([this] { m_popupView->dismiss(); });
}

Button* QFChangeBottomView::addTool(const QString& name, const QString& title, const QString& imageName,
                                    void (QFChangeBottomViewDelegate::*action)())
{
    Button* button = makeToolButton(this, name, title, imageName, [this, action] {
        // Looked up at the press, not when the button is made, because the owner sets the delegate
        // after construction. Until then a press does nothing here.
        if (delegate)
            (delegate->*action)();
    });
    // Keeps the image that makeToolButton() gave the button and replaces the rest of the look.
    button->setLook({.image = button->look().image, .font = systemFont(11), .textColor = Theme::current().text});
    m_tools << button;
    return button;
}

void QFChangeBottomView::showPopupView()
{
    m_popupView->showFrom(m_cutSizeBtn);
}

void QFChangeBottomView::setWhiteningHidden(bool isHidden)
{
    if (std::exchange(m_isWhiteningHidden, isHidden) == isHidden)
        return;
    // Starts from the present share, not from 0 or 1, so a change of mind halfway turns back
    // without a jump.
    m_collapse.start(kCollapseDuration, [this, from = m_whiteningShare, to = isHidden ? 0.0 : 1.0](double progress) {
        m_whiteningShare = std::lerp(from, to, progress);
        arrange();
    });
}

void QFChangeBottomView::resizeEvent(QResizeEvent*)
{
    arrange();
}

void QFChangeBottomView::arrange()
{
    // With a width of 376 there are 300 for six tools: 50 each at a share of 1, 60 for each of the
    // other five at a share of 0.
    const double slot = (width() - 2 * kSideMargin) / (double(m_tools.size()) - 1 + m_whiteningShare);
    const int buttonHeight = height() - DeviceProfile::bottomInset() - kTopMargin;
    double left = kSideMargin;
    for (Button* tool : std::as_const(m_tools)) {
        const double right = left + slot * (tool == m_whiteningBtn ? m_whiteningShare : 1);
        // Rounds the edges and not the widths, so neighbours meet without gaps and the rounding
        // errors do not add up along the row.
        tool->setGeometry(qRound(left), kTopMargin, qRound(right) - qRound(left), buttonHeight);
        left = right;
    }
    m_whiteningBtn->setVisible(m_whiteningShare > 0);
}
