#pragma once

#include "Platform/Core/Result.h"

#include <QSize>

namespace LocalService {

/// Why a task ended without a result, as its poll reply says.
enum class Refusal {
    notAPicture,
    damaged,
    tooLarge,
    tooLong,
    /// Nothing of the kind asked for is in the picture, such as a stamp in a photo of a cup.
    noSubject,
    /// The system denied the task memory: the same task may succeed later.
    busy,
};

/// The name on the wire, such as "too_large".
QString nameOf(Refusal refusal);

/// Far more than the app sends (4096 on the long side), and far less than would take gigabytes to work on.
inline constexpr int kLargestSide = 16384;
inline constexpr qint64 kLargestPixelCount = 64'000'000;

/// The size that a stored picture declares in its header, before anything is decoded, if a task can take it.
Result<QSize, Refusal> taskPictureSize(const QString& path);

} // namespace LocalService
