#pragma once

#include <QColor>

using QFColor = QColor;

inline constexpr QFColor QFClear_Color(0, 0, 0, 0);

/// Red, green and blue run from 0 to 255 and are not clamped; alpha runs from 0 to 1.
QFColor QFRGBAColor(double red, double green, double blue, double alpha);
QFColor QFRGBColor(double red, double green, double blue);
/// 0xRRGGBB; higher bits are ignored.
QFColor QFRGBHexColor(qint64 hexColor, double alpha = 1);
/// A text such as "#00CC8F". Its first character is dropped, whatever it is.
QFColor QFRGBDesignHexColor(const QString& hexColor);

/// "RRGGBB".
QString QFColorString(const QColor& color);
