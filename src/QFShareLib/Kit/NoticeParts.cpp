#include "QFShareLib/Kit/NoticeParts.h"

Backdrop noticeBackdrop()
{
    return {withAlpha(Qt::black, 0.8), 12};
}

View* makeWaitPanel(QWidget* parent)
{
    constexpr int side = 78;
    constexpr int spinnerSize = 36;
    auto* panel = new View(parent, noticeBackdrop());
    panel->resize(side, side);
    (new Spinner(panel, Qt::white, spinnerSize))->move((side - spinnerSize) / 2, (side - spinnerSize) / 2);
    return panel;
}

Label* makeNoticeLabel(QWidget* parent, const QString& text, const QFont& font, int maximumWidth)
{
    auto* label = new Label(parent, text, font, Qt::white, Qt::AlignCenter);
    label->setWordWrap(true);
    const int width = std::min(textWidth(text, font) + 1, maximumWidth);
    label->resize(width, std::max(label->heightForWidth(width), label->fontMetrics().height()));
    return label;
}
