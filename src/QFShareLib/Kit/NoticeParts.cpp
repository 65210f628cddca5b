/*
 * Builds the dark spinner square and the white wrapping label, both sized on creation so that
 * callers can place them or size a container around them.
 */
#include "QFShareLib/Kit/NoticeParts.h"

namespace {

class QFActivityIndicator : public Spinner {
public:
    static constexpr int kSize = 36;

    explicit QFActivityIndicator(QWidget* parent) : Spinner(parent, Qt::white, kSize) {}
};

} // namespace

Backdrop noticeBackdrop()
{
    return {withAlpha(Qt::black, 0.8), 12};
}

View* makeWaitPanel(QWidget* parent)
{
    constexpr int side = 78;
    // (78 - 36) / 2 = 21 on each side.
    constexpr int inset = (side - QFActivityIndicator::kSize) / 2;
    auto* panel = new View(parent, noticeBackdrop());
    panel->resize(side, side);
    (new QFActivityIndicator(panel))->move(inset, inset);
    return panel;
}

Label* makeNoticeLabel(QWidget* parent, const QString& text, const QFont& font, int maximumWidth)
{
    auto* label = new Label(parent, text, font, Qt::white, Qt::AlignCenter);
    label->setWordWrap(true);
    // The spare unit keeps a text that just fits from wrapping.
    const int width = std::min(textWidth(text, font) + 1, maximumWidth);
    label->resize(width, std::max(label->heightForWidth(width), label->fontMetrics().height()));
    return label;
}
