/*
 * Times what the editor does while a person works on a composition, and what a save costs after
 * it, on made-up photos with elliptical masks. The drag and save cases share one full composition;
 * the brush case builds a mask painter in a host window instead. Widgets are rendered into an
 * image at the screen's scale, while composing and encoding work at the picture's size. Pictures
 * and views are made before each timed loop, so only the repeated step counts.
 */
#include "mattecraft/Sections/Main/Eraser/Controller/Composition/CompositionView.h"
#include "mattecraft/Sections/Main/Eraser/Controller/Tools/MaskPainter.h"

#include "PictureSize.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>
#include <benchmark/benchmark.h>

namespace {

constexpr QRect kOnScreen(0, 200, 375, 375);
constexpr int kScreenScale = 2;

/// Graded and grainy, so that it compresses like a photo.
QImage photo(int seed)
{
    QImage picture(pictureSize(), QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        // At the default side of 2000 the gradients reach 199 and the grain adds at most 3, so no
        // channel carries into the next.
        for (int x = 0; x < picture.width(); ++x)
            row[x] = qRgb(x / 10, y / 10, 40 * seed) + (random.generate() & 0x030303);
    }
    return picture;
}

// An image given as the inside becomes a texture that starts at the picture's corner, so the
// ellipse shows that photo in place, unscaled.
QImage ellipse(const QBrush& inside, const QColor& outside)
{
    QImage picture(pictureSize(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(outside);
    QPainter painter(&picture);
    painter.setPen(Qt::NoPen);
    painter.setBrush(inside);
    painter.drawEllipse(picture.rect());
    return picture;
}

/// Five cut-outs, each of which keeps its photo and its mask as in the editor.
struct FullComposition : CompositionView {
    FullComposition()
    {
        setBackground({pictureSize()});
        setFrame(kOnScreen);
        for (int index = 0; index < kMaximumCutoutCount; ++index) {
            const QImage original = photo(index);
            // Each layer lies 5 points right of the one before: the first starts at -16, the fifth
            // at 4. At 407 points wide they overlap almost entirely and reach past the 375-point
            // view.
            Layer* layer = addCutout(std::make_unique<Layer>(QFPhotoEditContentViewType::copiedContent,
                                                             ellipse(original, Qt::transparent),
                                                             QRectF(5 * index - 16, -16, 407, 407)));
            layer->source = {original, ellipse(Qt::white, Qt::black).convertToFormat(QImage::Format_Grayscale8)};
        }
    }
};

QImage screenFor(const QWidget& widget)
{
    QImage screen(widget.size() * kScreenScale, QImage::Format_ARGB32_Premultiplied);
    // Painting stays in points: a 375-point view fills 750 pixels.
    screen.setDevicePixelRatio(kScreenScale);
    screen.fill(Qt::white);
    return screen;
}

/// The most memory that the process has held since the last call.
double takePeakMegabytes()
{
    QFile status("/proc/self/status");
    status.open(QFile::ReadOnly);
    const double peak = QString(status.readAll()).section("VmHWM:", 1).section("kB", 0, 0).toDouble() / 1024;
    // Writing 5 here resets the kernel's peak to what is resident now. Where the file cannot be
    // opened, the next reading still includes older peaks.
    QFile reset("/proc/self/clear_refs");
    if (reset.open(QFile::WriteOnly))
        reset.write("5");
    return peak;
}

/// Should take under 16 ms, also while the layer is turned.
void dragFrameWithFiveLayers(benchmark::State& state)
{
    FullComposition view;
    view.select(view.firstLayer());
    view.firstLayer()->setRotation(double(state.range()));
    QImage screen = screenFor(view);
    // The first drawing stays outside the timing.
    view.QWidget::render(&screen);
    int step = 0;
    for (auto _ : state) {
        // The position runs from 150 to 229 and starts over, so no two frames in a row are the
        // same.
        view.firstLayer()->setPos(150 + ++step % 80, 190);
        view.QWidget::render(&screen);
    }
}
BENCHMARK(dragFrameWithFiveLayers)->ArgName("degrees")->Arg(0)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Should take under 16 ms.
void brushMoveWithLoupe(benchmark::State& state)
{
    QWidget host;
    host.resize(375, 812);
    MaskPainter painter(host, *new QFManualOperateEreaserView(&host));
    painter.enterManualErase(MaskPainter::prepare(photo(1), ellipse(Qt::white, Qt::black)), kOnScreen, nullptr);
    host.show();

    // The two divisors differ, so the path does not simply retrace one circle. On a 2000-pixel
    // picture it stays between 300 and 1700, inside the edges.
    const auto pointAt = [](int step) {
        return QPointF(scaled(1000 + 700 * std::cos(step / 30.0)), scaled(1000 + 700 * std::sin(step / 41.0)));
    };
    painter.canvas().touchesBegan({pointAt(0)});
    // A touch paints once it has been alone for a moment.
    QThread::msleep(150);
    QCoreApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        painter.canvas().touchesMoved({pointAt(++step)});
        QCoreApplication::processEvents();
    }
}
BENCHMARK(brushMoveWithLoupe)->Unit(benchmark::kMillisecond)->UseRealTime();

/// What a save draws before it encodes: the layers at the picture's size.
void composeFiveLayersToSave(benchmark::State& state)
{
    const FullComposition view;
    for (auto _ : state)
        benchmark::DoNotOptimize(compose(view.snapshotComposition(), pictureSize()));
}
BENCHMARK(composeFiveLayersToSave)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Should take under 600 ms and 600 MB.
void saveFiveLayers(benchmark::State& state)
{
    // This reading is dropped; it only restarts the peak. As the composition is built afterwards,
    // its photos and masks count towards `peak_MB`.
    takePeakMegabytes();
    const FullComposition view;
    for (auto _ : state)
        benchmark::DoNotOptimize(encoded(view.snapshotComposition(), pictureSize(), state.range()));
    state.counters["peak_MB"] = takePeakMegabytes();
}
BENCHMARK(saveFiveLayers)->ArgName("png")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
