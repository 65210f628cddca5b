#pragma once

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QPoint>
#include <QSize>

/// The interface font; `size` is in points of the phone's screen.
QFont systemFont(double size, QFont::Weight weight = QFont::Normal);

/// The title above or below a section of a table.
struct SectionEdgeLook {
    QFont font;
    QColor textColor;
    /// Invalid for none.
    QColor background;
    QMargins contentInsets;
    /// Left of an accessory beside the title.
    int accessoryMargin = 15;
};

struct TableLook {
    SectionEdgeLook header;
    SectionEdgeLook footer;
    QColor warningCell{0xFFCF47};
    /// Between a cell's detail button and its disclosure indicator.
    int accessorySpacing = 12;
};

/// The number or dot on a control that has news.
struct BadgeLook {
    QColor background{0xFA3A3A};
    QColor textColor{Qt::white};
    int fontSize = 11;
    QMargins contentInsets{4, 2, 4, 2};
    /// Of the badge's centre from the control's top right corner.
    QPoint centerOffset{10, -9};
    /// The dot without a number.
    QSize updateIndicatorSize{7, 7};
};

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
    /// How far a navigation bar's buttons dim, in place of the two alphas above.
    double barItemHighlightedAlpha = 0.2;
    double barItemDisabledAlpha = 0.2;
    QColor tabTitle{0x999999};
    QColor selectedTabTitle{0x00CC8F};

    /// How far a tool bar's buttons dim.
    double toolbarHighlightedAlpha = 0.4;
    double toolbarDisabledAlpha = 0.4;

    double searchFieldCornerRadius = 2;

    TableLook plainTable{{systemFont(12, QFont::Bold), QColor(0xA3A3A3), QColor(0xF4F4F4), {15, 4, 15, 4}},
                         {systemFont(12, QFont::Bold), QColor(0xB3B3B3), QColor(0xF4F4F4), {15, 4, 15, 4}}};
    TableLook groupedTable{{systemFont(12), QColor(0xA3A3A3), {}, {15, 16, 15, 8}},
                           {systemFont(12), QColor(0xB3B3B3), {}, {15, 8, 15, 2}}};
    BadgeLook badge;
};

/// An input with this property true draws its own caret, and the style gives Qt's none.
inline constexpr char kOwnCaretProperty[] = "drawsOwnCaret";

/// Gives the whole application the phone's light look, whatever the desktop's is.
void applyPhoneStyle();

/// The colour of "RRGGBB" or "AARRGGBB", with or without "#"; invalid for anything else.
QColor hexColor(const QString& hex);

QColor withAlpha(QColor color, double alpha);

/// The width of one line of text, rounded up.
int textWidth(const QString& text, const QFont& font);
/// The height of text that wraps at `width`.
int textHeight(const QString& text, const QFont& font, int width);
/// The width of the longest line of text that wraps at `width`, at words where it can: at most `width`.
int wrappedTextWidth(const QString& text, const QFont& font, int width);
/// The text, cut short with an ellipsis where it would wrap at `width` onto more than that many lines.
QString elidedToLines(const QString& text, const QFont& font, int width, int lines);
