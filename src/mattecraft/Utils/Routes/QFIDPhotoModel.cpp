/*
 * Reads a standard's size from its text fields; a size counts only when both sides are usable.
 */
#include "mattecraft/Utils/Routes/QFIDPhotoModel.h"

#include <cmath>

bool QFIDPhotoModel::hasSize() const
{
    return pixelLength(realWidth) && pixelLength(realHeight);
}

std::optional<double> pixelLength(const std::optional<QString>& text)
{
    const double length = text && *text == text->trimmed() ? text->toDouble() : 0;
    return std::isfinite(length) && length > 0 ? std::optional(length) : std::nullopt;
}
