#include "Platform/Core/Settings.h"
#include "Platform/UI/Lists.h"
#include "mattecraft/Utils/Picker/OpenPicker.h"
#include "support/Phone.h"
#include "support/Photos/TestPhotos.h"
#include "support/Pictures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <benchmark/benchmark.h>
#include <ctime>
#include <filesystem>

namespace {

constexpr int kPhotoCount = 10'000;

/// Each name is a link to one camera-sized file, which the library has to decode anew for each.
void fillLibrary()
{
    static const QString folder = [] {
        TestPhotos photos;
        const std::string first = photos.add("IMG.jpg", subjectPhoto({4000, 3000})).filePath.toStdString();
        for (int number = 1; number < kPhotoCount; ++number)
            std::filesystem::create_hard_link(first, first + std::to_string(number) + ".jpg");
        return photos.folder();
    }();
    Settings::set("photos/folder", folder);
}

void finishPendingWork()
{
    while (PendingWork::exists())
        QApplication::processEvents();
}

ListView* openPicker(Phone& phone)
{
    openAssetPicker(*phone.push(std::make_unique<Screen>()), ShowPhotoToCutType::removeBackground);
    auto* const grid = phone.find<ListView>("photoGrid");
    while (grid->visibleItems().isEmpty())
        QApplication::processEvents();
    phone.window().repaint();
    return grid;
}

/// From the tap until the grid is drawn.
void pickerOpensWith10000Photos(benchmark::State& state)
{
    fillLibrary();
    Phone phone;
    phone.push(std::make_unique<Screen>());
    for (auto _ : state) {
        openPicker(phone);
        state.PauseTiming();
        finishPendingWork();
        state.ResumeTiming();
    }
}
BENCHMARK(pickerOpensWith10000Photos)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

/// Unlike the time on the clock, it leaves out what other programs take.
double threadMilliseconds()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
}

/// One frame of a fast fling, with the thumbnails that arrive meanwhile.
void pickerScrollFrame(benchmark::State& state)
{
    constexpr int kPointsPerFrame = 60;
    constexpr int kFrameMilliseconds = 16;
    fillLibrary();
    Phone phone;
    ListView* const grid = openPicker(phone);
    finishPendingWork();
    double slowest = 0;
    double mostWork = 0;
    for (auto _ : state) {
        QElapsedTimer frame;
        frame.start();
        const double workBefore = threadMilliseconds();
        grid->setOffset(grid->offset() + kPointsPerFrame);
        // The events include the painting, so a `repaint` would draw the frame twice.
        phone.window().update();
        QApplication::processEvents();
        mostWork = std::max(mostWork, threadMilliseconds() - workBefore);
        const double seconds = double(frame.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        slowest = std::max(slowest, seconds);
        QThread::msleep(std::max<qint64>(0, kFrameMilliseconds - frame.elapsed()));
    }
    state.counters["slowest_ms"] = slowest * 1000;
    state.counters["slowest_cpu_ms"] = mostWork;
    finishPendingWork();
}
BENCHMARK(pickerScrollFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(300);

} // namespace
