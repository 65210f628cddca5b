/*
 * Times two ways of refining a cut-out on the same photo and mask, so that their figures can be
 * compared, and the search for a similar region from the picture's corner.
 */
#include "mattecraft/Sections/Main/Eraser/Matte/FloodFill.h"
#include "mattecraft/Sections/Main/Eraser/Matte/OpenCVWrapper.h"

#include "mattecraft/Sections/Main/Eraser/Matte/Reference/StepByStepCutout.h"
#include "support/Pictures.h"

#include "PictureSize.h"

#include <benchmark/benchmark.h>

namespace {

template <auto refine>
void refineCutout(benchmark::State& state)
{
    const QRect subject = scaled(QRect(50, 50, 1900, 1900));
    const QImage photo = subjectPhoto(pictureSize(), subject);
    const QImage mask = subjectMask(pictureSize(), subject);
    for (auto _ : state)
        benchmark::DoNotOptimize(refine(photo, mask));
}
BENCHMARK(refineCutout<OpenCVWrapper::openCVConvert>)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(refineCutout<stepByStepCutout>)->Unit(benchmark::kMillisecond)->UseRealTime();

void floodFill(benchmark::State& state)
{
    // The subject takes 200 of 2000 pixels each way, 1% of the area, and scales with the picture,
    // so that share holds at other sizes.
    const QImage photo = subjectPhoto(pictureSize(), scaled(QRect(900, 900, 200, 200)));
    for (auto _ : state)
        benchmark::DoNotOptimize(similarRegionAt(photo, {0, 0}, Qt::white, 35));
}
BENCHMARK(floodFill)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
