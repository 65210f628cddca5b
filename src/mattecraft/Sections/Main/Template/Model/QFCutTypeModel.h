#pragma once

#include "Platform/Core/Json.h"

/// A preset of the editor's size panel. Read it with `Json::decodeLeniently`.
struct QFCutTypeModel {
    struct SizeSpec {
        enum Kind { ratio = 1, smallPixels = 2, largePixels = 3 };

        /// Pixels, or for a ratio its two terms with a height of 10000.
        int width = 0;
        int height = 0;
        Kind kind = ratio;

        bool operator==(const SizeSpec&) const = default;
    };

    std::optional<QString> name;
    /// Width ÷ height; 0 means free size.
    std::optional<double> aspect;
    std::optional<double> width;
    std::optional<double> height;
    /// For a preset with a fixed size in pixels.
    std::optional<double> realWidth;
    std::optional<double> realHeight;
    std::optional<qint64> type;
    std::optional<QString> des;
    MC_JSON_FIELDS(name, aspect, width, height, realWidth, realHeight, type, des)

    /// Nothing means free size, which is also what a missing or absurd measure gives.
    std::optional<SizeSpec> sizeSpec() const;
};
