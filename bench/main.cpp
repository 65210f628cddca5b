#include "PictureSize.h"
#include "Platform/Memory/Allocator.h"
#include "support/Sandbox.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

/// Below it a row's strokes and layers shrink to a few pixels; above it the five-layer rows hold some 3 GB, and the
/// service takes no larger picture.
constexpr int kLeastSide = 200;
constexpr int kLargestSide = 8000;

int side = 2000;

/// Takes `--size N` or `--size=N` out of the arguments, as the benchmark library takes its own. False for a value
/// that is no side the rows can take.
bool takeSize(int& argc, char** argv)
{
    int kept = 1;
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        std::string_view value;
        if (argument == "--size" && index + 1 < argc)
            value = argv[++index];
        else if (argument.starts_with("--size="))
            value = argument.substr(std::strlen("--size="));
        else if (argument == "--size")
            value = {};
        else {
            argv[kept++] = argv[index];
            continue;
        }
        const auto [end, fault] = std::from_chars(value.data(), value.data() + value.size(), side);
        if (value.empty() || fault != std::errc() || end != value.data() + value.size() || side < kLeastSide ||
            side > kLargestSide) {
            std::fprintf(stderr, "%s: --size takes a side of %d to %d pixels, not \"%.*s\"\n", argv[0], kLeastSide,
                         kLargestSide, int(value.size()), value.data());
            return false;
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    return true;
}

void printHelp()
{
    std::printf("mattecraft-bench [--size N] [--benchmark_...]\n"
                "  --size N  the side of the square pictures that the rows make, %d to %d (2000)\n\n",
                kLeastSide, kLargestSide);
    benchmark::PrintDefaultHelp();
}

/// The floor: nothing that touches every pixel can be faster than this.
void copyPicture(benchmark::State& state)
{
    QImage picture(pictureSize(), QImage::Format_ARGB32);
    picture.fill(Qt::gray);
    for (auto _ : state)
        benchmark::DoNotOptimize(picture.copy());
}
BENCHMARK(copyPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int pictureSide()
{
    return side;
}

int main(int argc, char** argv)
{
    // The rows run the service's and the app's code, so they run with their allocator.
    setUpAllocator();
    if (!takeSize(argc, argv))
        return EXIT_FAILURE;
    benchmark::Initialize(&argc, argv, printHelp);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return EXIT_FAILURE;
    benchmark::AddCustomContext("picture_side", std::to_string(side));
    const Sandbox sandbox(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
