#pragma once

#include <QColor>

/// The painting engine's colour: straight components from 0 to 1.
struct InkColor {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 0;

    static InkColor black;
    static InkColor white;

    /// An invalid colour becomes transparent black.
    static InkColor fromColor(const QColor& color, double opacity = 1);
    /// Reads "aarrggbb", as far as the text is a hexadecimal number.
    static InkColor fromHex(const QString& text);

    /// Each component is truncated to 8 bits.
    QRgb toRgba() const;
    QString toHex() const;

    bool operator==(const InkColor&) const = default;
};

/// The colour of "#RRGGBB" or "RRGGBB"; an invalid colour for a text of another length.
QColor colorWithHexString(const QString& text, double alpha = 1);
