/*
 * Lets one slider edit two stored values, of which the selected button says which is shown. A move
 * by the user goes through `sliderMoved`, which stores the value and reports both. Changes made by
 * code go through `showValue`, which moves slider and number without reporting. The glide
 * animation is stopped wherever another value takes over, or its next step would overwrite that
 * value.
 */
#include "mattecraft/Sections/IDCardMade/Beauty/QFBeautySliderView.h"

#include "QFCommonConst/QFCommonConst.h"

namespace {

constexpr int kSliderLeft = 25;
constexpr int kSliderRight = 48;
constexpr int kSliderTop = 20;
constexpr int kThumbSize = 16;
/// The slider takes presses a little above and below its thumb.
constexpr int kSliderSlack = 12;
constexpr int kIndicatorGap = 8;
constexpr int kButtonsTop = kSliderTop + kThumbSize + 16;
constexpr int kButtonHeight = 40;
constexpr int kButtonGap = 57;
constexpr int kButtonCellWidth = 72;
constexpr int kImageGap = 5;
constexpr Duration kGlideDuration = 250ms;

SliderLook sliderLook()
{
    return {.thumbRadius = kThumbSize / 2,
            .thumbShadow = 0,
            .thumbColor = Theme::current().accent,
            .trackColor = QColor(0xE9E9E9)};
}

} // namespace

QFBeautySliderView::QFBeautySliderView(QWidget* parent)
    : View(parent), m_slider(new Slider(this, "beautySlider", {}, sliderLook())),
      m_indicatorLabel(named(new Label(this, {}, systemFont(14)), "beautyIndicator")),
      m_whitenBtn(makeModeButton("whitenBtn", QFLang("key_whitening"), imageNamed("meibai_normal"),
                                 imageNamed("meibai_selected"))),
      m_dermabrasionBtn(makeModeButton("dermabrasionBtn", QFLang("key_smooth"), imageNamed("mopi_normal"),
                                       imageNamed("mopi_selected")))
{
    connect(m_slider, &Slider::valueChanged, this, &QFBeautySliderView::sliderMoved);
    // Selecting a mode shows its stored value, which is still 0, so the starting position of 50
    // has to be set afterwards. It is only displayed, not stored.
    selectMode(m_whitenBtn);
    showValue(QFBeautyOptionState::kOfferedStrength);
}

Button* QFBeautySliderView::makeModeButton(const QString& name, const QString& title, const QImage& image,
                                           const QImage& selectedImage)
{
    const QFont font = systemFont(12);
    auto* button = new Button(this, name, title, {image, font, Theme::current().secondaryText});
    button->setSelectedLook({selectedImage, font, Theme::current().accent});
    button->setImagePosition(Button::ImagePosition::top, kImageGap);
    button->onTap([this, button] { selectMode(button); });
    return button;
}

void QFBeautySliderView::applyBeautyOption(const QFBeautyOptionState& state)
{
    defaultWhiteningValue = state.whitening.value_or(QFBeautyOptionState::kOfferedStrength);
    defaultDoubleFilterValue = state.doubleFilter.value_or(QFBeautyOptionState::kOfferedStrength);
    // The target is read after both values have been stored, and the start is wherever the slider
    // stands now, even in the middle of an earlier glide. From 20 to 60, half the progress shows
    // 40.
    m_glide.start(kGlideDuration, [this, from = double(m_slider->value()), to = selectedValue()](double progress) {
        showValue(std::lerp(from, to, progress));
    });
    // Listeners get the final values at once and never see the steps of the glide.
    notify(sliderChanged, defaultWhiteningValue, defaultDoubleFilterValue);
}

void QFBeautySliderView::setValues(double whitening, double doubleFilter)
{
    m_glide.stop();
    showValue(m_whitenBtn->isSelected() ? whitening : doubleFilter);
}

void QFBeautySliderView::selectMode(Button* button)
{
    for (Button* mode : {m_whitenBtn, m_dermabrasionBtn})
        mode->setSelected(mode == button);
    m_slider->setAccessibleName(button->text());
    setValues(defaultWhiteningValue, defaultDoubleFilterValue);
}

double& QFBeautySliderView::selectedValue()
{
    // Returns a reference so that `sliderMoved` can write through it to whichever value is being
    // edited.
    return m_whitenBtn->isSelected() ? defaultWhiteningValue : defaultDoubleFilterValue;
}

void QFBeautySliderView::sliderMoved(int value)
{
    m_glide.stop();
    selectedValue() = value;
    m_indicatorLabel->setNum(value);
    notify(sliderChanged, defaultWhiteningValue, defaultDoubleFilterValue);
}

void QFBeautySliderView::showValue(double value)
{
    // Without the blocker each step of a glide would arrive in `sliderMoved` as if the user had
    // made it, stop the glide and store a value from halfway.
    const QSignalBlocker silence(m_slider);
    m_slider->setValue(int(value));
    // The number is read back from the slider, so both agree after the fraction is cut off: 49.6
    // shows as 49 in both.
    m_indicatorLabel->setNum(m_slider->value());
}

QSize QFBeautySliderView::sizeHint() const
{
    return {kQFScreenWidth(), kButtonsTop + kButtonHeight};
}

void QFBeautySliderView::resizeEvent(QResizeEvent*)
{
    const int sliderEnd = width() - kSliderRight;
    const int top = kSliderTop - kSliderSlack;
    const int height = kThumbSize + 2 * kSliderSlack;
    m_slider->setGeometry(kSliderLeft, top, sliderEnd - kSliderLeft, height);
    m_indicatorLabel->setGeometry(sliderEnd + kIndicatorGap, top, kSliderRight - kIndicatorGap, height);

    const int first = m_whitenBtn->sizeHint().width();
    const int second = m_dermabrasionBtn->sizeHint().width();
    // Centres the two captions, with the gap between them, as one group.
    const int margin = (width() - first - kButtonGap - second) / 2;
    // Each takes presses across a cell of its own, not only on its caption.
    const auto cell = [](int left, int width) {
        // A caption 40 wide gets 32 extra, so its cell begins 16 further left and is 72 wide. A
        // caption wider than the cell keeps its own width.
        const int extra = std::max(0, kButtonCellWidth - width);
        return QRect(left - extra / 2, kButtonsTop, width + extra, kButtonHeight);
    };
    m_whitenBtn->setGeometry(cell(margin, first));
    m_dermabrasionBtn->setGeometry(cell(margin + first + kButtonGap, second));
}
