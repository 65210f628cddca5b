#include "LocalService/BodyReader.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using LocalService::BodyReader;

/// Reads `form` in pieces of `piece` bytes, as a connection hands them on.
void read(benchmark::State& state, const QByteArray& boundary, const QByteArray& form, qsizetype piece)
{
    const QTemporaryDir spool;
    LocalService::MemoryBudget inFlight{1 << 30};
    for (auto _ : state) {
        BodyReader reader("multipart/form-data; boundary=" + boundary, true, spool.path(), 16 << 10, inFlight);
        for (qsizetype at = 0; at < form.size(); at += piece)
            reader.take(QByteArrayView(form).sliced(at, std::min(piece, form.size() - at)));
        LocalService::Request request;
        benchmark::DoNotOptimize(reader.finish(request));
    }
    state.SetBytesProcessed(state.iterations() * form.size());
}

/// 8 MiB of runs of the boundary's own bytes and of delimiters but for their last byte, whose search the boundary's
/// length should not slow: the argument is that length.
void formOfNearDelimiters(benchmark::State& state)
{
    const QByteArray boundary(state.range(0), 'a');
    const QByteArray nearly = "\r\n--" + boundary.chopped(1) + 'Z' + QByteArray(8 * (boundary.size() + 4), 'a');
    QByteArray content;
    while (content.size() < (8 << 20))
        content += nearly;
    const QByteArray form = "--" + boundary +
                            "\r\nContent-Disposition: form-data; name=\"f\"; filename=\"f.bin\"\r\n\r\n" + content +
                            "\r\n--" + boundary + "--\r\n";
    read(state, boundary, form, 16 << 10);
}
BENCHMARK(formOfNearDelimiters)->Arg(7)->Arg(70)->Unit(benchmark::kMillisecond)->UseRealTime();

/// A part's head and the blanks before it, of the argument's length each, a byte at a time.
void partHeadByteByByte(benchmark::State& state)
{
    const qsizetype length = state.range(0);
    const QByteArray form = "--XyZ" + QByteArray(length, ' ') + "\r\nContent-Disposition: form-data; name=\"a\"; " +
                            "filename=\"" + QByteArray(length, 'n') + "\"\r\n\r\nA\r\n--XyZ--\r\n";
    read(state, "XyZ", form, 1);
}
BENCHMARK(partHeadByteByByte)->Arg(2000)->Arg(16000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
