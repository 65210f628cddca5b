/*
 * Builds the frame that the editor's panels share: a hairline, the body that a subclass fills, and
 * a footer whose two buttons both end in the subclass's `finish`. The helpers below give the
 * panels' tool buttons and sliders one look from the current theme.
 */
#include "mattecraft/Sections/Main/Eraser/View/EditorPanel.h"

#include "QFCommonConst/Localization.h"

namespace {

constexpr int kFooterHeight = 44;
constexpr int kFooterButtonWidth = 60;

} // namespace

EditorPanel::EditorPanel(QWidget* parent, const QString& name, const QString& title)
    : View(parent, {Qt::white}), m_body(makeColumn(nullptr)),
      m_cancel(
          Button::icon(this, name + "Cancel", "panel_cancel", QFLang("key_text_cancel"), [this] { finish(false); }))
{
    named(this, name, title);
    // Mouse events that the panel leaves unhandled stop here and do not reach the parent widget.
    setAttribute(Qt::WA_NoMousePropagation);
    Button* confirm =
        Button::icon(this, name + "Confirm", "panel_confirm", QFLang("key_panel_confirm"), [this] { finish(true); });
    for (Button* button : {m_cancel, confirm})
        button->setFixedSize(kFooterButtonWidth, kFooterHeight);

    QHBoxLayout* footer = makeRow(nullptr);
    footer->addWidget(m_cancel);
    // The stretch gives the title all the width between the buttons, and as these are equally
    // wide, it stays centred.
    footer->addWidget(new Label(this, title, systemFont(15, QFont::Medium), Theme::current().text, Qt::AlignCenter), 1);
    footer->addWidget(confirm);

    QVBoxLayout* column = makeColumn(this);
    column->addWidget(makeHairline(this, Qt::Horizontal, Theme::current().barHairline));
    // The body takes whatever height the hairline and the footer leave.
    column->addLayout(m_body, 1);
    column->addLayout(footer);
}

Button* makeToolButton(QWidget* parent, const QString& objectName, const QString& title, const QString& imageName,
                       Action onTap)
{
    const Theme& theme = Theme::current();
    const QImage image = imageNamed(imageName);
    const QFont font = systemFont(12);
    auto* button = new Button(parent, objectName, title, {image, font, theme.secondaryText}, std::move(onTap));
    // Same picture and font as the normal look, so selecting changes the colour but not the
    // layout.
    button->setSelectedLook({tinted(image, theme.accent), font, theme.accent});
    button->setImagePosition(Button::ImagePosition::top, 5);
    return button;
}

Slider* makePanelSlider(QWidget* parent, const QString& objectName, const QString& label)
{
    return new Slider(
        parent, objectName, label,
        {.thumbRadius = 8, .thumbShadow = 0, .thumbColor = Theme::current().accent, .trackColor = QColor(0xE9E9E9)});
}
