/*
 * Turns a preset's optional measures into whole numbers for the size panel, preferring fixed
 * pixels to a ratio.
 */
#include "mattecraft/Sections/Main/Template/Model/QFCutTypeModel.h"

#include <limits>

namespace {

using SizeSpec = QFCutTypeModel::SizeSpec;

constexpr double kSmallestPixelWidth = 100;
constexpr double kLargePixelWidth = 800;
constexpr double kRatioBase = 10000;

std::optional<SizeSpec> truncated(double width, double height, SizeSpec::Kind kind)
{
    // Checked before the conversion, because a double outside the range of int has no defined
    // result. NaN fails as well.
    const auto isUsable = [](double side) { return side >= 1 && side <= std::numeric_limits<int>::max(); };
    if (!isUsable(width) || !isUsable(height))
        return std::nullopt;
    return SizeSpec{int(width), int(height), kind};
}

} // namespace

std::optional<SizeSpec> QFCutTypeModel::sizeSpec() const
{
    if (aspect == 0.0)
        return std::nullopt;
    if (realWidth >= kSmallestPixelWidth)
        return truncated(*realWidth, realHeight.value_or(0),
                         realWidth >= kLargePixelWidth ? SizeSpec::largePixels : SizeSpec::smallPixels);
    // An aspect of 0.75 gives 7500 by 10000. A missing aspect counts as 0, which `truncated`
    // rejects.
    return truncated(aspect.value_or(0) * kRatioBase, kRatioBase, SizeSpec::ratio);
}
