#include "Platform/Core/ImageCodec.h"
#include "Platform/Core/WholePicture.h"
#include "support/Pictures.h"

#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

const char* const kFormats[] = {"jpeg", "png", "webp", "gif", "bmp", "tiff"};

/// A photo of each format, with some grain so that it compresses as a photo does. Made once, since a large GIF takes
/// long to write.
const QByteArray& photoFile(int format, QSize size)
{
    static std::map<std::pair<int, int>, QByteArray> files;
    QByteArray& file = files[{format, size.width()}];
    if (!file.isEmpty())
        return file;
    QImage photo = subjectPhoto(size);
    QPainter painter(&photo);
    painter.setOpacity(0.05);
    painter.drawImage(0, 0, noisePicture(photo.size()));
    painter.end();
    return file = pictureFile(photo, kFormats[format]);
}

/// 12 megapixels whole, and reduced to a thumbnail of 200 pixels as the picker's grid reads it; and a file of 200.
void decodePhoto(benchmark::State& state)
{
    const bool isSmall = state.range(1) == 2;
    const QByteArray& file = photoFile(int(state.range(0)), isSmall ? QSize(200, 150) : QSize(4000, 3000));
    const QSize box = state.range(1) == 1 ? QSize(200, 200) : QSize();
    state.SetLabel(std::string(kFormats[state.range(0)]) + (isSmall         ? ", 200 px file"
                                                            : box.isValid() ? ", 12 MP to 200 px"
                                                                            : ", 12 MP whole"));
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageCodec::decode(file, box, Qt::KeepAspectRatioByExpanding));
}
BENCHMARK(decodePhoto)
    ->ArgsProduct({benchmark::CreateDenseRange(0, std::size(kFormats) - 1, 1), {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// What telling that a file is whole adds to decoding it.
void checkPhoto(benchmark::State& state)
{
    const QByteArray& file = photoFile(int(state.range(0)), state.range(1) ? QSize(200, 150) : QSize(4000, 3000));
    const QByteArray format = kFormats[state.range(0)];
    state.SetLabel(format.toStdString() + (state.range(1) ? ", 200 px file" : ", 12 MP"));
    for (auto _ : state)
        benchmark::DoNotOptimize(isWholePicture(file, format));
}
BENCHMARK(checkPhoto)
    ->ArgsProduct({benchmark::CreateDenseRange(0, std::size(kFormats) - 1, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
