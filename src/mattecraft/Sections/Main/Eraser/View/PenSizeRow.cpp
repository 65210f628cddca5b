/*
 * Lays out the caption, the slider and the number, and reports the user's moves to the owner. The
 * number follows each change of value, while the two handlers hang on signals that setting a value
 * in code does not send.
 */
#include "mattecraft/Sections/Main/Eraser/View/PenSizeRow.h"

#include "QFCommonConst/Localization.h"
#include "mattecraft/Sections/Main/Eraser/View/EditorPanel.h"

namespace {

constexpr int kSmallestSize = 2;
constexpr int kFirstSize = 25;
constexpr int kLargestSize = 80;

} // namespace

PenSizeRow::PenSizeRow(QWidget* parent)
    : QWidget(parent), m_slider(makePanelSlider(this, "penSizeSlider", QFLang("key_penSize"))),
      m_valueLabel(named(new Label(this, {}, systemFont(14), Theme::current().text, Qt::AlignRight | Qt::AlignVCenter),
                         "penSizeValueLabel"))
{
    m_valueLabel->setFixedWidth(24);
    QHBoxLayout* row = makeRow(this, 12, {20, 0, 20, 0});
    row->addWidget(new Label(this, QFLang("key_penSize"), systemFont(13), Theme::current().secondaryText));
    row->addWidget(m_slider, 1);
    row->addWidget(m_valueLabel);

    m_slider->setRange(kSmallestSize, kLargestSize);
    connect(m_slider, &Slider::valueChanged, m_valueLabel, qOverload<int>(&Label::setNum));
    // Comes after the connection, so that the label gets its first number, 25.
    m_slider->setValue(kFirstSize);
    // This signal comes before the slider takes over the new value: value() would still give the
    // old one, sliderPosition() has the new.
    connect(m_slider, &Slider::actionTriggered, this, [this] {
        notify(onChange, m_slider->sliderPosition());
        // A move by key or wheel has no release.
        if (!m_slider->isSliderDown())
            notify(onChangeEnded);
    });
    connect(m_slider, &Slider::sliderReleased, this, [this] { notify(onChangeEnded); });
}
