#include "QFCommonConst/Colors.h"

#include <QRegularExpression>

QFColor QFRGBAColor(double red, double green, double blue, double alpha)
{
    return QColor::fromRgbF(float(red / 255), float(green / 255), float(blue / 255), float(alpha));
}

QFColor QFRGBColor(double red, double green, double blue)
{
    return QFRGBAColor(red, green, blue, 1);
}

QFColor QFRGBHexColor(qint64 hexColor, double alpha)
{
    const auto rgb = QRgb(hexColor);
    return QFRGBAColor(qRed(rgb), qGreen(rgb), qBlue(rgb), alpha);
}

QFColor QFRGBDesignHexColor(const QString& hexColor)
{
    static const QRegularExpression leadingDigits("^[0-9A-Fa-f]*");
    bool fits = false;
    const uint number = ('0' + leadingDigits.match(hexColor.mid(1)).captured()).toUInt(&fits, 16);
    return QFRGBHexColor(fits ? number : std::numeric_limits<uint>::max());
}

QString QFColorString(const QColor& color)
{
    const auto channel = [](double component) { return std::clamp(std::lround(component * 255), 0L, 255L); };
    return QString::asprintf("%02lX%02lX%02lX", channel(color.redF()), channel(color.greenF()), channel(color.blueF()));
}
