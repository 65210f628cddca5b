#include "LocalService/Imaging/Imaging.h"
#include "LocalService/Imaging/PersonNetwork.h"

#include "PictureSize.h"
#include "Platform/Core/ImageCodec.h"
#include "support/Pictures.h"

#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

void segmentProductShot(benchmark::State& state)
{
    const QImage photo = subjectPhoto(pictureSize());
    for (auto _ : state)
        benchmark::DoNotOptimize(Imaging::segment(photo, Imaging::Subject::automatic));
}
BENCHMARK(segmentProductShot)->Unit(benchmark::kMillisecond)->UseRealTime();

/// A thing before a busy pattern, where no edge of the frame shows a plain backdrop.
void segmentBusyScene(benchmark::State& state)
{
    QImage photo = noisePicture({100, 75}).scaled(pictureSize());
    QPainter(&photo).fillRect(QRect(QPoint(), pictureSize()).adjusted(800, 600, -800, -600), kSubjectColor);
    for (auto _ : state)
        benchmark::DoNotOptimize(Imaging::segment(photo, Imaging::Subject::object));
}
BENCHMARK(segmentBusyScene)->Unit(benchmark::kMillisecond)->UseRealTime();

/// A person, 12 megapixels.
QImage largePortrait()
{
    return ImageCodec::decodeFile(SAMPLES_FOLDER "/portrait.jpg")
        .scaled(3000, 4000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

/// With a range of 1, on one of OpenCV's threads, for a row measured under `taskset -c N`.
void personNetwork(benchmark::State& state)
{
    Imaging::PersonNetwork* network = Imaging::personNetwork();
    if (!network)
        return state.SkipWithError("No person network");
    const cv::Mat3b photo(512, 384, cv::Vec3b(200, 150, 120));
    const int threads = cv::getNumThreads();
    if (state.range(0) == 1)
        cv::setNumThreads(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(network->probabilities(photo));
    cv::setNumThreads(threads);
}
BENCHMARK(personNetwork)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void segmentLargePortrait(benchmark::State& state)
{
    const QImage photo = largePortrait();
    for (auto _ : state)
        benchmark::DoNotOptimize(Imaging::segment(photo, Imaging::Subject::person));
}
BENCHMARK(segmentLargePortrait)->Unit(benchmark::kMillisecond)->UseRealTime();

/// An 800 × 600 upload with nothing on it. Ranges: the picture, as `Blank` counts, and the type asked for.
void segmentBlankPicture(benchmark::State& state)
{
    const QImage photo = blankUpload({800, 600}, Blank(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Imaging::segment(photo, Imaging::Subject(state.range(1))));
}
BENCHMARK(segmentBlankPicture)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 2}})
    ->ArgNames({"picture", "type"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void removeLargeMark(benchmark::State& state)
{
    const QImage photo = subjectPhoto(pictureSize());
    const QImage marks = subjectMask(pictureSize());
    for (auto _ : state)
        benchmark::DoNotOptimize(Imaging::removeMarks(photo, marks));
}
BENCHMARK(removeLargeMark)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The same mark on a cut-out of the subject, across its outline.
void removeLargeMarkOnCutOut(benchmark::State& state)
{
    QImage photo = subjectPhoto(pictureSize()).convertToFormat(QImage::Format_ARGB32);
    photo.setAlphaChannel(subjectMask(pictureSize()));
    const QImage marks = subjectMask(pictureSize(), scaled(QRect(1200, 800, 800, 400)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Imaging::removeMarks(photo, marks));
}
BENCHMARK(removeLargeMarkOnCutOut)->Unit(benchmark::kMillisecond)->UseRealTime();

/// A brush's broad strokes over a line of print across the suit, as in the app.
void removePaintedTextOnLargePortrait(benchmark::State& state)
{
    const QImage photo = largePortrait();
    QImage marks(photo.size(), QImage::Format_Grayscale8);
    marks.fill(Qt::black);
    QPainter brush(&marks);
    brush.setPen(QPen(Qt::white, 90, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    brush.drawPolyline(QPolygon({{300, 2150}, {700, 2000}, {1100, 2150}, {1500, 2000}, {1900, 2150}}));
    brush.drawLine(300, 2080, 1900, 2080);
    brush.end();
    for (auto _ : state)
        benchmark::DoNotOptimize(Imaging::removeMarks(photo, marks));
}
BENCHMARK(removePaintedTextOnLargePortrait)->Unit(benchmark::kMillisecond)->UseRealTime();

void clarifyPhoto(benchmark::State& state)
{
    const QImage photo = subjectPhoto(pictureSize());
    for (auto _ : state)
        benchmark::DoNotOptimize(Imaging::clarify(photo));
}
BENCHMARK(clarifyPhoto)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Its alpha is kept, and the colours of what shows are spread under what does not.
void clarifyCutOut(benchmark::State& state)
{
    QImage photo = subjectPhoto(pictureSize()).convertToFormat(QImage::Format_ARGB32);
    photo.setAlphaChannel(subjectMask(pictureSize()));
    for (auto _ : state)
        benchmark::DoNotOptimize(Imaging::clarify(photo));
}
BENCHMARK(clarifyCutOut)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
