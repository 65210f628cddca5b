#pragma once

#include "Platform/Core/Json.h"

/// One size standard for ID photos.
struct QFIDPhotoModel {
    std::optional<QString> title;
    /// These two are for display only.
    std::optional<QString> pxSize;
    std::optional<QString> physicalSize;
    /// The finished photo's size in pixels, as decimal numbers. Without them it keeps the photo's own.
    std::optional<QString> realWidth;
    std::optional<QString> realHeight;
    std::optional<QString> defaultColor;
    MC_JSON_FIELDS(title, pxSize, physicalSize, realWidth, realHeight, defaultColor)

    /// Whether it fixes the finished photo's size: a positive width and height. Else the photo keeps its own.
    bool hasSize() const;

    bool operator==(const QFIDPhotoModel&) const = default;
};

/// A standard's `realWidth` or `realHeight`; none unless it is a positive number.
std::optional<double> pixelLength(const std::optional<QString>& text);
