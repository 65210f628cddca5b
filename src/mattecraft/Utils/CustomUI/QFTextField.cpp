/*
 * Holds one optional view at each side of a text field, centred in height and placed again after a
 * resize or a replacement.
 */
#include "mattecraft/Utils/CustomUI/QFTextField.h"

namespace {

constexpr int kTextInset = 8;
constexpr int kLeftViewInset = 8;
constexpr int kRightViewInset = 10;

} // namespace

QFTextField::QFTextField(QWidget* parent, const QString& objectName, const QString& placeholder)
    : TextField(parent, objectName, placeholder)
{
    setTextMargins(kTextInset, 0, kTextInset, 0);
}

void QFTextField::resizeEvent(QResizeEvent* event)
{
    TextField::resizeEvent(event);
    arrange();
}

void QFTextField::replace(QWidget*& slot, QWidget* view)
{
    // Setting the same view again must not discard it. A null view just empties the slot.
    if (slot != view)
        discard(std::exchange(slot, view));
    if (view) {
        view->setParent(this);
        view->show();
    }
    arrange();
}

void QFTextField::arrange()
{
    if (m_leftView)
        m_leftView->move(kLeftViewInset, (height() - m_leftView->height()) / 2);
    // In a field 200 wide, a view 16 wide goes to x = 200 - 10 - 16 = 174.
    if (m_rightView)
        m_rightView->move(width() - kRightViewInset - m_rightView->width(), (height() - m_rightView->height()) / 2);
}
