#include "QFRenderLib/QFCutImageAlpha.h"
#include "QFRenderLib/QFPhotoRenderTools.h"

#include "Platform/Core/ImageCodec.h"
#include "support/Pictures.h"

#include <benchmark/benchmark.h>

namespace {

constexpr QSize kSize(2000, 2000);

void visibleRectangle(benchmark::State& state)
{
    const QImage mask = subjectMask(kSize);
    const auto console = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    for (auto _ : state)
        benchmark::DoNotOptimize(QFCutImageAlpha::getProperImage(mask));
    qInstallMessageHandler(console);
}
BENCHMARK(visibleRectangle)->Unit(benchmark::kMillisecond)->UseRealTime();

void mergeMask(benchmark::State& state)
{
    const QImage photo = subjectPhoto(kSize);
    const QImage mask = subjectMask(kSize);
    for (auto _ : state)
        benchmark::DoNotOptimize(QFPhotoRenderTools::mergedImage(photo, mask, true));
}
BENCHMARK(mergeMask)->Unit(benchmark::kMillisecond)->UseRealTime();

void composeFiveLayers(benchmark::State& state)
{
    const QImage background = noisePicture(kSize);
    const QImage layer = QFPhotoRenderTools::mergedImage(subjectPhoto(kSize), subjectMask(kSize));
    for (auto _ : state) {
        QImage canvas = background;
        for (const double side : {1800, 1400, 1100, 800, 500})
            canvas = QFPhotoRenderTools::inputImage(layer, {100, 100, side, side}, std::move(canvas));
        benchmark::DoNotOptimize(canvas);
    }
}
BENCHMARK(composeFiveLayers)->Unit(benchmark::kMillisecond)->UseRealTime();

void encodeCutout(benchmark::State& state)
{
    const QImage cutout = QFPhotoRenderTools::mergedImage(subjectPhoto(kSize), subjectMask(kSize));
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageCodec::encodePng(cutout));
}
BENCHMARK(encodeCutout)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
