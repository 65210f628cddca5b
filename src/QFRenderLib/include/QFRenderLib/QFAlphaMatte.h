#pragma once

#include <cstdint>

// Routines on interleaved 8-bit pixels, top row first, with rows a stride apart.
extern "C" {

/// Exported for the library's users; no routine here reads them.
extern int32_t g_iMaxAlphaThreshold;
extern int32_t g_iMinAlphaThreshold;

/// Finds the pixels whose *first* byte is 6 or more, and writes their x, y, width and height to `box`. Width and
/// height are the distances between the outermost pixels, so one less than their count.
/// Returns 0, or -1 with `box` untouched for bad arguments and for a box without width or height.
int32_t QFAdjustAlpha(const uint8_t* pixels, int32_t width, int32_t height, int32_t channels, int32_t stride,
                      int32_t* box);

/// Writes four-byte pixels: the source's first three bytes, then the mask's first. Pointers and strides are trusted.
/// Returns 0, -1 unless the source has 3 or 4 channels, or -2 unless the mask has 1, 3 or 4.
int32_t QFMergeRGBA(uint8_t* destination, const uint8_t* source, const uint8_t* mask, int32_t width, int32_t height,
                    int32_t sourceChannels, int32_t sourceStride, int32_t destinationStride, int32_t maskChannels,
                    int32_t maskStride);
}
