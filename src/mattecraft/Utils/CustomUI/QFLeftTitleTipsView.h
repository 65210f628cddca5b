#pragma once

#include "Platform/UI/Popup.h"

/// A one-off hint in the accent colour, with its text on the left and a button named "tipClose" on the right.
class QFLeftTitleTipsView : public Popup {
    Q_OBJECT
public:
    static PopupStyle defaultStyle();

    /// It grows taller where the text needs it.
    QFLeftTitleTipsView(QWidget* host, QSize size, const PopupStyle& style = defaultStyle());

    Label* titleLabel() const { return m_titleLabel; }
    Button* closeBtn() const { return m_closeBtn; }

private:
    Label* m_titleLabel;
    Button* m_closeBtn;
};
