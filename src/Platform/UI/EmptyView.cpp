/*
 * Lays out a spinner, a picture, two texts and a button in one column and shows those that the
 * given content fills. showLoading() goes through showContent(), so either call replaces the whole
 * earlier state. The view stays hidden until the first of them.
 */
#include "Platform/UI/EmptyView.h"

EmptyView::EmptyView(QWidget* parent)
    : View(parent), m_spinner(new Spinner(this, Qt::gray, 30)), m_image(new ImageView(this)),
      m_text(new Label(this, {}, systemFont(15), Theme::current().secondaryText, Qt::AlignCenter)),
      m_detail(new Label(this, {}, systemFont(13), Theme::current().tabTitle, Qt::AlignCenter)),
      m_button(Button::filled(this, "emptyAction", {}, [this] { notify(m_action); }))
{
    setObjectName("emptyView");
    hide();
    m_text->setWordWrap(true);
    m_detail->setWordWrap(true);
    m_button->setFixedHeight(36);

    QVBoxLayout* column = makeColumn(this, 14, {32, 0, 32, 0});
    // The spare height is split 4 to 5, which puts the column a little above the middle: of 90
    // spare points, 40 go above it and 50 below.
    column->addStretch(4);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    column->addWidget(m_image, 0, Qt::AlignHCenter);
    column->addWidget(m_text);
    column->addWidget(m_detail);
    column->addWidget(m_button, 0, Qt::AlignHCenter);
    column->addStretch(5);
}

void EmptyView::showContent(const Content& content)
{
    m_spinner->hide();
    m_image->setImage(content.image);
    m_image->setHidden(content.image.isNull());
    m_text->setText(content.text);
    m_text->setHidden(content.text.isEmpty());
    m_detail->setText(content.detail);
    m_detail->setHidden(content.detail.isEmpty());
    m_button->setText(content.buttonTitle);
    m_button->setHidden(content.buttonTitle.isEmpty());
    // The button's handler reads this at the click, so it needs no new connection.
    m_action = content.action;
    raise();
    show();
}

void EmptyView::showLoading(const QString& text)
{
    // This hides the spinner, so the spinner has to be shown afterwards.
    showContent({.text = text});
    m_spinner->show();
}

void EmptyView::setTextLooks(const QFont& textFont, const QColor& textColor, const QColor& detailColor)
{
    m_text->setFont(textFont);
    m_text->setTextColor(textColor);
    m_detail->setTextColor(detailColor);
}
