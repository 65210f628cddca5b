#pragma once

#include "Platform/Core/Clock.h"

#include <QSize>

/// Reports, as usage events, which class a cut-out's photo and its durations fall into.
namespace CutoutEvents {

void logPhotoSize(QSize size);
void logUploadDuration(Duration duration);
void logTaskDuration(Duration duration);
void logDownloadDuration(Duration duration);
void logWholeDuration(Duration duration);

} // namespace CutoutEvents
