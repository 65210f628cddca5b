#pragma once

#include "mattecraft/Sections/IDCardMade/Beauty/BeautyOption.h"
#include "mattecraft/Sections/Main/Eraser/View/EditorPanel.h"

/// One slider for brightness and saturation. The panel is named "adjust"; its controls are "adjustSlider", which
/// counts in hundredths, "adjustValue", "brightnessBtn" and "saturationBtn".
class QFBeautyOperateView : public EditorPanel {
public:
    static constexpr char kBrightnessKey[] = "inputBrightness";
    static constexpr char kSaturationKey[] = "inputSaturation";

    explicit QFBeautyOperateView(QWidget* parent);

    /// Shows the state without reporting it.
    void prime(const QFBeautyOptionState& state);

    std::function<void(bool isConfirmed)> selectedSureHandle;
    std::function<void(float value, const QString& key)> valueChanged;

private:
    void finish(bool isConfirmed) override { notify(selectedSureHandle, isConfirmed); }
    void selectMode(bool isBrightness);
    void sliderMoved(int hundredths);
    void showValue();

    Slider* m_slider;
    Label* m_valueLabel;
    Button* m_brightnessBtn;
    Button* m_saturationBtn;
    QFBeautyOptionState m_state;
};
