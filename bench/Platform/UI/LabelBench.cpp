#include "Platform/UI/View.h"

#include <QImage>
#include <benchmark/benchmark.h>

namespace {

/// An alert's text, wrapped in its width, drawn again and again as a repainted screen draws it.
void paintWrappedChineseLabel(benchmark::State& state)
{
    Label label(nullptr, "Matte Craft 需要访问你的相册，\n请在设置中开启权限。", systemFont(17), Qt::black,
                Qt::AlignCenter);
    label.setWordWrap(true);
    label.resize(248, label.heightForWidth(248));
    QImage canvas(label.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        label.render(&canvas);
}
BENCHMARK(paintWrappedChineseLabel)->Unit(benchmark::kMicrosecond);

} // namespace
