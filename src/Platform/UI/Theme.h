#pragma once

#include <QColor>
#include <QFont>

/// The values by which the platform's bars and controls draw themselves. The app may set them before its first screen.
struct Theme {
    static Theme& current();

    QColor accent{0x00CC8F};
    QColor text{0x222222};
    QColor secondaryText{0x666666};
    QColor placeholder{0xC4C8D0};
    QColor separator{0xDEE0E2};
    QColor destructive{0xFA3A3A};
    QColor selectedCell{0xEEEFF1};
    /// Behind the grouped rows of a settings-like list.
    QColor groupedBackground{0xF2F2F7};
    QColor mask{0, 0, 0, 128};
    double highlightedAlpha = 0.5;
    double disabledAlpha = 0.5;
    int textFieldInset = 7;

    QColor barBackground{Qt::white};
    QColor barTint{0x222222};
    QColor barHairline{0xEEEEEE};
    int barTitleSize = 18;
    QString backImage = "platform_back";
    QColor tabTitle{0x999999};
    QColor selectedTabTitle{0x00CC8F};
};

/// Gives the whole application the phone's light look, whatever the desktop's is.
void applyPhoneStyle();

/// The interface font; `size` is in points of the phone's screen.
QFont systemFont(double size, QFont::Weight weight = QFont::Normal);

/// The colour of "RRGGBB" or "AARRGGBB", with or without "#"; invalid for anything else.
QColor hexColor(const QString& hex);

QColor withAlpha(QColor color, double alpha);

/// The width of one line of text, rounded up.
int textWidth(const QString& text, const QFont& font);
/// The height of text that wraps at `width`.
int textHeight(const QString& text, const QFont& font, int width);
