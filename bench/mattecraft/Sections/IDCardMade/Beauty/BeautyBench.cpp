#include "mattecraft/Sections/IDCardMade/Beauty/QFProcessImageByFilters.h"

#include "PictureSize.h"

#include <QRandomGenerator>
#include <benchmark/benchmark.h>

#include <span>

namespace {

/// Grainy skin all over, so that every pixel is smoothed.
QImage skin()
{
    QImage picture(pictureSize(), QImage::Format_ARGB32);
    QRandomGenerator random(1);
    for (QRgb& pixel : std::span(reinterpret_cast<QRgb*>(picture.bits()), picture.width() * picture.height()))
        pixel = qRgb(220 + random.bounded(8), 170 + random.bounded(8), 140 + random.bounded(8));
    return picture;
}

QImage render(const QImage& picture, double strength)
{
    QFProcessImageByFilters processor({}, picture);
    processor.newState = {.whitening = strength, .doubleFilter = strength};
    return processor.render();
}

/// A picture that the filters did not see last, as when a photo is opened. The analysis that they keep of the last
/// picture is replaced by another's before each, outside the timing, so that repetitions measure the same.
void beautyFirstRender(benchmark::State& state)
{
    const QImage picture = skin();
    QImage another(1, 1, QImage::Format_ARGB32);
    another.fill(Qt::white);
    for (auto _ : state) {
        state.PauseTiming();
        render(another, 50);
        state.ResumeTiming();
        benchmark::DoNotOptimize(render(picture, 50));
    }
}
BENCHMARK(beautyFirstRender)->Unit(benchmark::kMillisecond)->UseRealTime();

/// As the editor does it: a new processor, on a new copy of the same pixels. Should take under 30 ms.
void beautySliderMove(benchmark::State& state)
{
    const QImage picture = skin();
    render(picture.copy(), 0);
    int move = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(render(picture, ++move % 100));
}
BENCHMARK(beautySliderMove)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
