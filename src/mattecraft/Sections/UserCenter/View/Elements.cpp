/*
 * Small building blocks that screens share: paragraphs, card shadows, coloured text, a scrolling
 * column and an underlined button. Coloured text takes two steps, as span makes the pieces and
 * setRichText shows them joined together.
 */
#include "mattecraft/Sections/UserCenter/View/Elements.h"

#include "Platform/UI/Navigation.h"
#include "Platform/UI/ScrollView.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>

Label* makeParagraph(QWidget* parent, const QString& text, const QFont& font, const QColor& color)
{
    auto* label = new Label(parent, text, font, color);
    label->setWordWrap(true);
    return label;
}

void liftInputCard(QWidget* card)
{
    auto* shadow = new QGraphicsDropShadowEffect(card);
    // Qt's blur radius is the whole fade, twice the 4 points that the shadow reaches.
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 0);
    shadow->setColor(withAlpha(Qt::black, 0.03));
    card->setGraphicsEffect(shadow);
}

// The text is escaped, so its own angle brackets show as characters, and pre-wrap keeps blanks at
// the ends, such as the one before the QQ number. A size of 0 or less leaves the label's font
// size.
QString span(const QString& text, const QColor& color, int fontSize)
{
    const QString size = fontSize > 0 ? QString("font-size:%1px").arg(fontSize) : QString();
    return QString("<span style='white-space:pre-wrap;color:%1;%2'>%3</span>")
        .arg(color.name(), size, text.toHtmlEscaped());
}

void setRichText(Label* label, const QString& spans)
{
    label->setTextFormat(Qt::RichText);
    label->setText(spans);
}

QVBoxLayout* makeScrollingColumn(Screen* screen, const QMargins& margins)
{
    auto* scrollView = new ScrollView(screen);
    makeColumn(screen)->addWidget(scrollView, 1);
    // The caller fills this inner column; the outer one only stretches the scroll view over the
    // screen.
    return makeColumn(scrollView->content(), 0, margins);
}

// Meant for answers that may come late: if the user has moved on, another screen is on top and
// must not be popped.
void popIfOnTop(Screen* screen)
{
    NavigationController* stack = screen ? screen->navigationController() : nullptr;
    if (stack && stack->topScreen() == screen)
        stack->pop();
}

LinkButton::LinkButton(QWidget* parent, const QString& objectName, const QString& title, Action onTap)
    : Button(parent, objectName, title, {.font = systemFont(14), .textColor = kGreyText}, std::move(onTap))
{
}

void LinkButton::paintEvent(QPaintEvent* event)
{
    Button::paintEvent(event);
    // The line is as long as the text but never longer than the button. With a text of 90 in a
    // button of 100 by 25, it runs from 5 to 95 at height 21.
    const double length = std::min(textWidth(text(), look().font), width());
    const int y = height() / 2 + 9;
    QPainter(this).fillRect(QRectF((width() - length) / 2, y, length, 1), QColor(0x999999));
}
