/*
 * Lets one slider edit two values, of which the selected mode button decides the current one.
 * Switching the mode loads that value into the slider silently; a move of the slider writes it
 * back to the state, renews the number and reports it under the key of the mode.
 */
#include "mattecraft/Sections/Main/Eraser/View/QFBeautyOperateView.h"

#include "QFCommonConst/Localization.h"

namespace {

constexpr int kStepsPerUnit = 100;
constexpr QSize kModeCell(88, 56);

} // namespace

QFBeautyOperateView::QFBeautyOperateView(QWidget* parent)
    : EditorPanel(parent, "adjust", QFLang("key_tool_adjust")), m_slider(makePanelSlider(this, "adjustSlider", {})),
      m_valueLabel(named(new Label(this, {}, systemFont(14)), "adjustValue")),
      m_brightnessBtn(makeToolButton(this, "brightnessBtn", QFLang("key_brightness"), "tool_brightness",
                                     [this] { selectMode(true); })),
      m_saturationBtn(makeToolButton(this, "saturationBtn", QFLang("key_saturation"), "tool_saturation",
                                     [this] { selectMode(false); }))
{
    m_valueLabel->setFixedWidth(40);
    QHBoxLayout* sliderRow = makeRow(nullptr, 8, {25, 12, 0, 8});
    sliderRow->addWidget(m_slider);
    sliderRow->addWidget(m_valueLabel);

    // Each mode takes presses across its whole cell, not only on its caption.
    QHBoxLayout* modes = makeRow(nullptr, 24);
    modes->addStretch();
    for (Button* mode : {m_brightnessBtn, m_saturationBtn}) {
        mode->setFixedSize(kModeCell);
        modes->addWidget(mode);
    }
    modes->addStretch();

    body()->addLayout(sliderRow);
    body()->addLayout(modes);
    body()->addStretch();

    connect(m_slider, &Slider::valueChanged, this, &QFBeautyOperateView::sliderMoved);
    selectMode(true);
}

void QFBeautyOperateView::prime(const QFBeautyOptionState& state)
{
    m_state = state;
    // Loads the slider again in the mode that is already selected, since the new state alone would
    // not move it.
    selectMode(m_brightnessBtn->isSelected());
}

void QFBeautyOperateView::selectMode(bool isBrightness)
{
    m_brightnessBtn->setSelected(isBrightness);
    m_saturationBtn->setSelected(!isBrightness);
    m_slider->setAccessibleName((isBrightness ? m_brightnessBtn : m_saturationBtn)->text());

    // The new range and value would otherwise reach sliderMoved(), which would report them as the
    // user's change. The label is therefore renewed by hand below.
    const QSignalBlocker silence(m_slider);
    // Brightness runs from -100 to 100 and saturation from 0 to 200, so both spans are 200 steps.
    // A saturation of 1.3 puts the slider at 130.
    const int minimum = isBrightness ? -kStepsPerUnit : 0;
    m_slider->setRange(minimum, minimum + 2 * kStepsPerUnit);
    m_slider->setValue(qRound((isBrightness ? m_state.brightness : m_state.saturation) * kStepsPerUnit));
    showValue();
}

void QFBeautyOperateView::sliderMoved(int hundredths)
{
    const bool isBrightness = m_brightnessBtn->isSelected();
    const float value = float(hundredths) / kStepsPerUnit;
    (isBrightness ? m_state.brightness : m_state.saturation) = value;
    showValue();
    notify(valueChanged, value, isBrightness ? kBrightnessKey : kSaturationKey);
}

void QFBeautyOperateView::showValue()
{
    // The middle of either range changes nothing.
    const int change = m_slider->value() - m_slider->minimum() - kStepsPerUnit;
    // A brightness at 30 gives 30 + 100 - 100, a saturation at 130 gives 130 - 0 - 100, and both
    // read "+30". Negative numbers bring their own sign, and zero has none.
    m_valueLabel->setText((change > 0 ? "+" : "") + QString::number(change));
}
