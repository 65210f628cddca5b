#pragma once

#include "Platform/UI/Controls.h"

/// A caption, the slider "penSizeSlider" for a brush's size in points, and its number "penSizeValueLabel".
class PenSizeRow : public QWidget {
public:
    explicit PenSizeRow(QWidget* parent);

    Slider* slider() const { return m_slider; }
    Label* valueLabel() const { return m_valueLabel; }

    /// Only the user's moves are reported.
    std::function<void(int size)> onChange;
    Action onChangeEnded;

private:
    Slider* m_slider;
    Label* m_valueLabel;
};
