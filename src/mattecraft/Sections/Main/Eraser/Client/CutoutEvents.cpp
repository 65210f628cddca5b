/*
 * Sorts a measured size or duration into a class and logs the usage event of that class. Each
 * public function pairs a table of bounds with a list of events in the same order, and logClass()
 * turns the value's place among the bounds into the event's place in the list. There is always one
 * event more than there are bounds, for values above the last.
 */
#include "mattecraft/Sections/Main/Eraser/Client/CutoutEvents.h"

#include "mattecraft/Utils/Events/QFEraserBehaviorLog.h"

#include <array>

namespace CutoutEvents {
namespace {

using QFEraserBehaviorLog::Event;
using enum Event;

// The bounds in these tables must ascend, since the search in logClass() is binary.
constexpr std::array kLongSides{720, 1080, 2160, 4320};
constexpr std::array<Duration, 5> kStepDurations{3s, 5s, 10s, 15s, 25s};
constexpr std::array<Duration, 4> kWholeDurations{5s, 10s, 20s, 30s};

/// A bound belongs to the class below it.
template <typename T, size_t count>
void logClass(T value, const std::array<T, count>& bounds, const std::array<Event, count + 1>& events)
{
    // The index is the number of bounds below the value: 1080 gives 1, the class 720 to 1080; 1081
    // gives 2; 5000 lies above all four and gives 4, the last event.
    QFEraserBehaviorLog::log(events[std::ranges::lower_bound(bounds, value) - bounds.begin()]);
}

} // namespace

void logPhotoSize(QSize size)
{
    // The longer side decides, so 3000 x 4000 and 4000 x 3000 fall into the same class.
    logClass(std::max(size.width(), size.height()), kLongSides,
             {click_addPhoto_uploadPicture_resolution_0_720, click_addPhoto_uploadPicture_resolution_720_1080,
              click_addPhoto_uploadPicture_resolution_1080_2k, click_addPhoto_uploadPicture_resolution_2k_4k,
              click_addPhoto_uploadPicture_resolution_4k});
}

void logUploadDuration(Duration duration)
{
    logClass(duration, kStepDurations,
             {duration_uploadPicture_0_3s, duration_uploadPicture_3_5s, duration_uploadPicture_5_10s,
              duration_uploadPicture_10_15s, duration_uploadPicture_15_25s, duration_uploadPicture_25s_});
}

void logTaskDuration(Duration duration)
{
    logClass(duration, kStepDurations,
             {duration_cutoutPicture_0_3s, duration_cutoutPicture_3_5s, duration_cutoutPicture_5_10s,
              duration_cutoutPicture_10_15s, duration_cutoutPicture_15_25s, duration_cutoutPicture_25s_});
}

void logDownloadDuration(Duration duration)
{
    logClass(duration, kStepDurations,
             {duration_downloadPicture_0_3s, duration_downloadPicture_3_5s, duration_downloadPicture_5_10s,
              duration_downloadPicture_10_15s, duration_downloadPicture_15_25s, duration_downloadPicture_25s_});
}

void logWholeDuration(Duration duration)
{
    logClass(duration, kWholeDurations,
             {duration_allProcess_0_5s, duration_allProcess_5_10s, duration_allProcess_10_20s,
              duration_allProcess_20_30s, duration_allProcess_30s_});
}

} // namespace CutoutEvents
