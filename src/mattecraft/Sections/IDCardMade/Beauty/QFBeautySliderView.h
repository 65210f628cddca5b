#pragma once

#include "Platform/UI/Controls.h"
#include "mattecraft/Sections/IDCardMade/Beauty/BeautyOption.h"

/// One slider for two values, whitening and smoothing, and two buttons that choose which of them it edits.
/// The controls are named "beautySlider", "beautyIndicator", "whitenBtn" and "dermabrasionBtn".
class QFBeautySliderView : public View {
    Q_OBJECT
public:
    explicit QFBeautySliderView(QWidget* parent = nullptr);

    /// Stores the state's values, or 50 for those it lacks, glides the slider there and reports them at once.
    void applyBeautyOption(const QFBeautyOptionState& state);
    /// Only shows the value of the chosen mode; nothing is stored or reported.
    void setValues(double whitening, double doubleFilter);

    QSize sizeHint() const override;

    /// Told both values whenever the user moves the slider.
    std::function<void(double whitening, double doubleFilter)> sliderChanged;
    /// Both start at 0, although the slider starts at 50: the owner sets them when it opens the panel.
    double defaultWhiteningValue = 0;
    double defaultDoubleFilterValue = 0;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Button* makeModeButton(const QString& name, const QString& title, const QImage& image, const QImage& selectedImage);
    void selectMode(Button* button);
    double& selectedValue();
    void sliderMoved(int value);
    void showValue(double value);

    Slider* m_slider;
    Label* m_indicatorLabel;
    Button* m_whitenBtn;
    Button* m_dermabrasionBtn;
    Animation m_glide;
};
