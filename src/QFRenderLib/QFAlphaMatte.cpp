/*
 * Works on raw pixel buffers in two independent steps: measuring the visible area of a mask, and
 * joining colours with a mask into four-byte pixels. Both walk rows by stride, so padding after a
 * row is skipped, and both check the channel counts before reading a pixel. Nothing is allocated
 * or kept between calls; the buffers stay the caller's.
 */
#include "QFRenderLib/QFAlphaMatte.h"

#include <algorithm>
#include <cstddef>

int32_t g_iMaxAlphaThreshold = 255;
int32_t g_iMinAlphaThreshold = 0;

namespace {

constexpr uint8_t kLowestVisibleLevel = 6;

bool isColor(int32_t channels)
{
    return channels == 3 || channels == 4;
}

bool isGrayOrColor(int32_t channels)
{
    return channels == 1 || isColor(channels);
}

} // namespace

int32_t QFAdjustAlpha(const uint8_t* pixels, int32_t width, int32_t height, int32_t channels, int32_t stride,
                      int32_t* box)
{
    // The product is taken in 64 bits because a huge width times four would overflow 32.
    if (!isGrayOrColor(channels) || !pixels || !box || width < 1 || height < 1 || int64_t(channels) * width > stride)
        return -1;

    // These start inverted, so a picture without a visible pixel fails the final test.
    int32_t left = width, top = height, right = 0, bottom = 0;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = pixels + ptrdiff_t(y) * stride;
        const auto isVisible = [&](int32_t x) { return row[x * channels] >= kLowestVisibleLevel; };
        int32_t first = 0;
        while (first < width && !isVisible(first))
            ++first;
        if (first == width)
            continue;
        int32_t last = width - 1;
        // The search from the right stops at the best edge so far, since nothing left of it can
        // widen the box. With right at 5, a row visible at 3 to 4 leaves it at 5.
        while (last > right && !isVisible(last))
            --last;
        left = std::min(left, first);
        right = last;
        top = std::min(top, y);
        bottom = y;
    }
    if (right <= left || bottom <= top)
        return -1;

    std::ranges::copy(std::initializer_list<int32_t>{left, top, right - left, bottom - top}, box);
    return 0;
}

int32_t QFMergeRGBA(uint8_t* destination, const uint8_t* source, const uint8_t* mask, int32_t width, int32_t height,
                    int32_t sourceChannels, int32_t sourceStride, int32_t destinationStride, int32_t maskChannels,
                    int32_t maskStride)
{
    if (!isColor(sourceChannels))
        return -1;
    if (!isGrayOrColor(maskChannels))
        return -2;

    // A width or height of zero or less writes nothing and still returns 0. Colour bytes are
    // copied unscaled, whatever the mask's level.
    for (ptrdiff_t y = 0; y < height; ++y) {
        for (ptrdiff_t x = 0; x < width; ++x) {
            uint8_t* pixel = destination + y * destinationStride + x * 4;
            std::copy_n(source + y * sourceStride + x * sourceChannels, 3, pixel);
            pixel[3] = mask[y * maskStride + x * maskChannels];
        }
    }
    return 0;
}
