#pragma once

#include <QImage>

#include <optional>

/// Turns a photo and its grey mask into a cut-out. The mask becomes the alpha channel unchanged; where it is partial,
/// the background's share is taken out of the colours, so that the old background leaves no fringe. Any thread may
/// call.
namespace OpenCVWrapper {

struct Cutout {
    QImage image;
    /// The tight box of the mask's non-zero pixels.
    QRect areaRect;
};

/// Nothing when the two sizes differ, or when the subject is too small or too large (see `Status`).
std::optional<Cutout> openCVConvert(const QImage& photo, const QImage& maskImage);

/// Interleaved 8-bit pixels of 1, 3 or 4 channels. Of a mask only the first channel counts.
template <typename Byte>
struct Buffer {
    Byte* bytes = nullptr;
    int channels = 4;
    qsizetype stride = 0;
};
using Input = Buffer<const uchar>;
using Output = Buffer<uchar>;

enum class Status {
    done = 0,
    badSize = -2,
    badOutput = -3,
    badInput = -4,
    badMask = -5,
    outOfMemory = -6,
    /// Fewer than seven columns or rows.
    subjectTooThin = -7,
    /// Less than a ninth of the photo.
    subjectTooSmall = -8,
    /// Too little background is left to learn its colours.
    subjectTooLarge = -9,
};

/// Writes the colours of the subject alone. Where only a part of a large photo is worked on, the rest is zeroed.
/// `output` may be `input`.
Status estimateForeground(Output output, Input input, QSize size, Input mask, QRect* areaRect = nullptr);

/// Writes four-byte pixels: the colours times the mask, then the mask. `output` may be a four-channel `input`.
/// Returns 0, or -2 for the input's channel count, or -3 for the mask's.
int premultiplyByMask(uchar* output, qsizetype outputStride, Input input, QSize size, Input mask);

} // namespace OpenCVWrapper
