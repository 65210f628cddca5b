#include "LocalService/Imaging/Imaging.h"

#include "support/Pictures.h"

#include <benchmark/benchmark.h>

namespace {

constexpr QSize kSize(2000, 2000);

void segmentProductShot(benchmark::State& state)
{
    const QImage photo = subjectPhoto(kSize);
    for (auto _ : state)
        benchmark::DoNotOptimize(Imaging::segment(photo, Imaging::Subject::automatic));
}
BENCHMARK(segmentProductShot)->Unit(benchmark::kMillisecond)->UseRealTime();

void removeLargeMark(benchmark::State& state)
{
    const QImage photo = subjectPhoto(kSize);
    const QImage marks = subjectMask(kSize);
    for (auto _ : state)
        benchmark::DoNotOptimize(Imaging::removeMarks(photo, marks));
}
BENCHMARK(removeLargeMark)->Unit(benchmark::kMillisecond)->UseRealTime();

void clarifyPhoto(benchmark::State& state)
{
    const QImage photo = subjectPhoto(kSize);
    for (auto _ : state)
        benchmark::DoNotOptimize(Imaging::clarify(photo));
}
BENCHMARK(clarifyPhoto)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
