#include "LocalService/Allocator.h"
#include "support/Sandbox.h"

#include <QImage>
#include <benchmark/benchmark.h>

namespace {

/// The floor: nothing that touches every pixel can be faster than this.
void copyPicture(benchmark::State& state)
{
    QImage picture(2000, 2000, QImage::Format_ARGB32);
    picture.fill(Qt::gray);
    for (auto _ : state)
        benchmark::DoNotOptimize(picture.copy());
}
BENCHMARK(copyPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The imaging benchmarks run the service's code, so they run with its allocator.
    LocalService::setUpAllocator();
    benchmark::Initialize(&argc, argv);
    const Sandbox sandbox(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
