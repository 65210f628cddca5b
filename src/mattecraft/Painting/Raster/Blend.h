#pragma once

#include <QRgb>

#include <algorithm>

namespace Raster {

/// How a fragment `s` meets the pixel `d` under it. Results are clamped.
enum class Blend {
    pen,        ///< s·sa + d·(1 − s), alpha max(sa, da); expects a straight colour
    eraser,     ///< d·(1 − sa), alpha da − sa
    paste,      ///< s + d·(1 − sa)
    autoEraser, ///< d·(1 − s) − s, alpha da − sa
    completion, ///< max(s, d)
};

constexpr int kFull = 255;

/// The product of two channel values.
constexpr int multiply(int a, int b)
{
    const int product = a * b + 128;
    return (product + (product >> 8)) >> 8;
}

constexpr int blendColor(Blend blend, int s, int sa, int d)
{
    switch (blend) {
    case Blend::pen:
        return std::min(multiply(s, sa) + multiply(d, kFull - s), kFull);
    case Blend::eraser:
        return multiply(d, kFull - sa);
    case Blend::paste:
        return std::min(s + multiply(d, kFull - sa), kFull);
    case Blend::autoEraser:
        return std::max(multiply(d, kFull - s) - s, 0);
    case Blend::completion:
        break;
    }
    return std::max(s, d);
}

constexpr int blendAlpha(Blend blend, int sa, int da)
{
    if (blend == Blend::eraser || blend == Blend::autoEraser)
        return std::max(da - sa, 0);
    return blend == Blend::paste ? sa + multiply(da, kFull - sa) : std::max(sa, da);
}

constexpr QRgb blendPixel(Blend blend, QRgb s, QRgb d)
{
    const int sa = qAlpha(s);
    return qRgba(blendColor(blend, qRed(s), sa, qRed(d)), blendColor(blend, qGreen(s), sa, qGreen(d)),
                 blendColor(blend, qBlue(s), sa, qBlue(d)), blendAlpha(blend, sa, qAlpha(d)));
}

} // namespace Raster
