/*
 * Builds a card with two number fields and two buttons, and hands over the size once both numbers
 * are above zero. The same test, isComplete(), governs the confirm button and the return key, so
 * neither way can report a size that is half filled in.
 */
#include "mattecraft/Sections/Main/Eraser/View/QFCustomSizeAlert.h"

#include "QFCommonConst/Localization.h"

#include <QRegularExpressionValidator>

QFCustomSizeAlert::QFCustomSizeAlert()
{
    const Theme& theme = Theme::current();
    const QColor grey(0xF2F3F5);
    auto* card = setContent(named(new View(this, {Qt::white, 14}), "customSize"));
    card->setFixedWidth(300);

    m_width = makeField("customWidth", QFLang("key_customSize_width"));
    m_height = makeField("customHeight", QFLang("key_customSize_height"));
    QHBoxLayout* fields = makeRow(nullptr, 10);
    fields->addWidget(m_width, 1);
    fields->addWidget(new Label(card, "×", systemFont(17), theme.secondaryText));
    fields->addWidget(m_height, 1);

    Button* cancel = Button::filled(card, "customSizeCancel", QFLang("key_text_cancel"), [this] { dismiss(); });
    cancel->setBackdrop({grey, 8});
    cancel->setTextColor(theme.secondaryText);
    m_confirm = Button::filled(card, "customSizeConfirm", QFLang("key_panel_confirm"), [this] { confirm(); });
    // Both fields start empty, and only a change of text tests them again.
    m_confirm->setEnabled(false);
    QHBoxLayout* buttons = makeRow(nullptr, 12);
    buttons->addWidget(cancel, 1);
    buttons->addWidget(m_confirm, 1);

    QVBoxLayout* column = makeColumn(card, 20, {20, 22, 20, 20});
    column->addWidget(
        new Label(card, QFLang("key_customSize_title"), systemFont(17, QFont::DemiBold), theme.text, Qt::AlignCenter));
    column->addLayout(fields);
    column->addLayout(buttons);
}

TextField* QFCustomSizeAlert::makeField(const QString& name, const QString& placeholder)
{
    auto* field = new TextField(content(), name, placeholder);
    field->setBackdrop({Qt::white, 8, Theme::current().separator, 1});
    field->setFixedHeight(44);
    field->setAlignment(Qt::AlignCenter);
    // Allows up to four digits, which caps a side at 9999. An empty field and "0" pass here and
    // are held back by isComplete().
    field->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,4}"), field));
    connect(field, &TextField::textChanged, this, [this] { m_confirm->setEnabled(isComplete()); });
    // Return confirms a complete size; otherwise it moves to the other field.
    connect(field, &TextField::returnPressed, this, [this, field] {
        if (isComplete())
            confirm();
        else
            (field == m_width ? m_height : m_width)->setFocus();
    });
    return field;
}

void QFCustomSizeAlert::viewDidAppear()
{
    ModalScreen::viewDidAppear();
    m_width->setFocus();
}

bool QFCustomSizeAlert::isComplete() const
{
    // toInt() gives 0 for an empty text, so this covers empty fields too.
    return m_width->text().toInt() > 0 && m_height->text().toInt() > 0;
}

void QFCustomSizeAlert::confirm()
{
    dismiss();
    // Taking the handler out first makes it run once at most, even if a second press arrives while
    // the card is closing. The fields are read after dismiss(), so they must outlive that call.
    notify(std::exchange(completeHandle, {}), m_width->text().toInt(), m_height->text().toInt());
}
