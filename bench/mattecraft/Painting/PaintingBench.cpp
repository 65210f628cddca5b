#include "mattecraft/Painting/Canvas.h"

#include "PictureSize.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr double kBrushWidth = 133;
const QColor kOverlay(255, 0, 0, 204);

/// A canvas as manual erase sets it up, with the restore pen in hand: that one draws every line twice. Its brush, its
/// strokes and the distance between two touch events are those of a 2000-pixel picture, scaled to the one made, as the
/// same moves on the screen paint on a larger photo.
struct MaskCanvas : Canvas {
    MaskCanvas() : Canvas(pictureSize())
    {
        QImage mask(pictureSize(), QImage::Format_ARGB32);
        mask.fill(kOverlay);
        renderDecal(QRectF(rect()).center(), pictureSize(), (*makeTexture(mask))->id());
        registerBrush<Eraser>("Eraser")->setPointSize(scaled(kBrushWidth));
        defaultBrush()->setPointSize(scaled(kBrushWidth));
        defaultBrush()->color = kOverlay;
    }

    /// Each stroke starts elsewhere and goes another way, with a touch event every 4 pixels.
    void stroke(int number, int length)
    {
        constexpr int kEventDistance = 4;
        const QPointF step = QPointF(std::cos(number), std::sin(number)) * scaled(kEventDistance);
        QPointF point(scaled(600 + number * 137 % 800), scaled(600 + number * 271 % 800));
        for (int gone = 0; gone < length; gone += kEventDistance, point += step)
            renderLines(currentBrush()->makeLine(point, point + step));
        data().finishCurrentElement();
    }
};

/// Should take under 4 ms.
void paint100Pixels(benchmark::State& state)
{
    MaskCanvas canvas;
    int number = 0;
    for (auto _ : state)
        canvas.stroke(++number, 100);
}
BENCHMARK(paint100Pixels)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Should take under 100 ms.
void undoWith100StrokesBehind(benchmark::State& state)
{
    MaskCanvas canvas;
    for (int number = 0; number <= 100; ++number)
        canvas.stroke(number, 500);
    for (auto _ : state) {
        canvas.undo();
        canvas.data().redo();
    }
}
BENCHMARK(undoWith100StrokesBehind)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
