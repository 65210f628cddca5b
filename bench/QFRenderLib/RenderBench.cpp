/*
 * Times the steps that turn a photo and its mask into a finished picture: finding the visible
 * part, merging the mask, stacking layers and writing a PNG. The pictures are square and as large
 * as `pictureSize` says. Each function makes its inputs before its loop, so that only the step
 * itself is measured.
 */
#include "QFRenderLib/QFCutImageAlpha.h"
#include "QFRenderLib/QFPhotoRenderTools.h"

#include "PictureSize.h"
#include "Platform/Core/ImageCodec.h"
#include "support/Pictures.h"

#include <benchmark/benchmark.h>

namespace {

void visibleRectangle(benchmark::State& state)
{
    const QImage mask = subjectMask(pictureSize());
    // Messages logged by the call are dropped while it is timed, so that writing to the console
    // does not count. The former handler is put back afterwards for the other rows.
    const auto console = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    for (auto _ : state)
        benchmark::DoNotOptimize(QFCutImageAlpha::getProperImage(mask));
    qInstallMessageHandler(console);
}
BENCHMARK(visibleRectangle)->Unit(benchmark::kMillisecond)->UseRealTime();

void mergeMask(benchmark::State& state)
{
    const QImage photo = subjectPhoto(pictureSize());
    const QImage mask = subjectMask(pictureSize());
    for (auto _ : state)
        benchmark::DoNotOptimize(QFPhotoRenderTools::mergedImage(photo, mask, true));
}
BENCHMARK(mergeMask)->Unit(benchmark::kMillisecond)->UseRealTime();

void composeFiveLayers(benchmark::State& state)
{
    const QImage background = noisePicture(pictureSize());
    const QImage layer = QFPhotoRenderTools::mergedImage(subjectPhoto(pictureSize()), subjectMask(pictureSize()));
    for (auto _ : state) {
        // Shares the background's pixels until the first write, so each round starts from an
        // untouched background. Moving the canvas into each call leaves no second reference here
        // that would force another copy.
        QImage canvas = background;
        for (const double side : {1800, 1400, 1100, 800, 500})
            canvas = QFPhotoRenderTools::inputImage(layer, {scaled(100), scaled(100), scaled(side), scaled(side)},
                                                    std::move(canvas));
        benchmark::DoNotOptimize(canvas);
    }
}
BENCHMARK(composeFiveLayers)->Unit(benchmark::kMillisecond)->UseRealTime();

void encodeCutout(benchmark::State& state)
{
    const QImage cutout = QFPhotoRenderTools::mergedImage(subjectPhoto(pictureSize()), subjectMask(pictureSize()));
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageCodec::encodePng(cutout));
}
BENCHMARK(encodeCutout)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
