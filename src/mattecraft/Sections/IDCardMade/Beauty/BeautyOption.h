#pragma once

#include <optional>

/// How a cut-out is adjusted. The defaults change nothing.
struct QFBeautyOptionState {
    /// Where the beauty sliders start for a value that was never set.
    static constexpr double kOfferedStrength = 50;

    /// An exposure value, from -1 to 1.
    float brightness = 0;
    /// From 0 to 2.
    float saturation = 1;
    /// From 0 to 100.
    std::optional<double> whitening;
    /// The smoothing, from 0 to 100.
    std::optional<double> doubleFilter;

    bool operator==(const QFBeautyOptionState&) const = default;
};

struct QFEditorPhotoBeautyOption {
    /// What the user has confirmed.
    QFBeautyOptionState oldBeautyOptionState;
    /// What an open panel previews.
    std::optional<QFBeautyOptionState> newBeautyOptionState;
};
