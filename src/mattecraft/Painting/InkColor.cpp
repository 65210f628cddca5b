/*
 * Converts the engine's float colours to and from Qt colours, packed 8-bit values and hexadecimal
 * texts. Both text readers share one lenient number parser, so malformed digits give some colour
 * rather than an error.
 */
#include "mattecraft/Painting/InkColor.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace {

constexpr float kChannelMax = 255;

/// The hexadecimal number that the text starts with, or 0.
QRgb leadingHexNumber(const QString& text)
{
    static const QRegularExpression number(R"(^\s*(?:0[xX])?([[:xdigit:]]+))");
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return 0;
    bool fits = false;
    const QRgb value = match.captured(1).toUInt(&fits, 16);
    // More than 32 bits, as in "123456789", gives all ones, which reads as opaque white.
    return fits ? value : std::numeric_limits<QRgb>::max();
}

} // namespace

InkColor InkColor::black{0, 0, 0, 1};
InkColor InkColor::white{1, 1, 1, 1};

InkColor InkColor::fromColor(const QColor& color, double opacity)
{
    if (!color.isValid())
        return {};
    return {color.redF(), color.greenF(), color.blueF(), float(color.alphaF() * opacity)};
}

InkColor InkColor::fromHex(const QString& text)
{
    const QRgb value = leadingHexNumber(text);
    const auto component = [](int channel) { return float(channel) / kChannelMax; };
    // Short texts fill from the right: "ff0000" is red with an alpha of 0.
    return {component(qRed(value)), component(qGreen(value)), component(qBlue(value)), component(qAlpha(value))};
}

QRgb InkColor::toRgba() const
{
    // Clamping comes before the cast, and the order of arguments turns NaN into 0. A component of
    // 0.5 becomes 127.
    const auto channel = [](float component) { return int(std::min(1.0F, std::max(0.0F, component)) * kChannelMax); };
    return qRgba(channel(red), channel(green), channel(blue), channel(alpha));
}

QString InkColor::toHex() const
{
    return QString::asprintf("%08x", toRgba());
}

QColor colorWithHexString(const QString& text, double alpha)
{
    constexpr int kDigits = 6;
    QString digits = text.trimmed();
    if (digits.startsWith('#'))
        digits.remove(0, 1);
    if (digits.size() != kDigits)
        return {};
    // Only the length was checked, so "12zzzz" reads as 0x12, a dark blue.
    QColor color = QColor::fromRgb(leadingHexNumber(digits));
    color.setAlphaF(float(alpha));
    return color;
}
