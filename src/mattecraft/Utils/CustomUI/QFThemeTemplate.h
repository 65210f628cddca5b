/*
 * Holds the app's colours, sizes and alphas as plain structs with default values, which take
 * effect when the shared instance is built. The search bar, the tables and the badge copy their
 * colours from `palette` at that moment, so a colour changed there reaches them too, while a
 * literal written in a struct stands for itself.
 */
#pragma once

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QPoint>
#include <QSize>

/// The app's one look. `apply` hands the platform what its bars and controls draw with; screens that draw a table,
/// a badge or a search field themselves read the rest here. What is not named keeps the platform's default.
struct QFThemeTemplate {
    static const QFThemeTemplate& shared();

    /// Once, before the first screen.
    void apply() const;

    // A six-digit value is read as red, green and blue and is opaque, since this `QColor`
    // constructor ignores the alpha byte: 0xB3B3B3 is 179 in each channel. Translucent colours are
    // therefore written as four numbers with alpha last, where 128 of 255 is about half and 77
    // about 30%.
    struct Palette {
        QColor clear{255, 255, 255, 0};
        QColor white{Qt::white};
        QColor black{Qt::black};
        QColor gray{0xB3B3B3};
        QColor grayDarken{0xA3A3A3};
        QColor grayLighten{0xC6C6C6};
        QColor red{0xFA3A3A};
        QColor green{0x9FD661};
        QColor blue{0x31BDF3};
        QColor yellow{0xFFCF47};
        QColor link{0x3874AB};
        QColor disabled = gray;
        QColor maskDark{0, 0, 0, 128};
        QColor maskLight{255, 255, 255, 128};
        QColor separator{0xDEE0E2};
        QColor separatorDashed{0x111111};
        QColor placeholder{0xC4C8D0};
        QColor testRed{255, 0, 0, 77};
        QColor testGreen{0, 255, 0, 77};
        QColor testBlue{0, 0, 255, 77};
    };

    struct Controls {
        double highlightedAlpha = 0.5;
        double disabledAlpha = 0.5;
        QColor buttonTint{0x00CC8F};
        int textFieldInset = 7;
    };

    struct Bar {
        double itemHighlightedAlpha = 0.2;
        double itemDisabledAlpha = 0.2;
        QColor background{Qt::white};
        QColor tint{0x222222};
        QColor titleColor{0x222222};
        int titleSize = 18;
        QColor hairline{0xEEEEEE};
        QString backImage = "newArrowBack";
        QString disclosureImage = "downArrow";
        int closeGlyphSize = 16;
        int spinnerMargin = 3;
        int accessoryMargin = 5;
    };

    struct Toolbar {
        double highlightedAlpha = 0.4;
        double disabledAlpha = 0.4;
    };

    struct SearchBar {
        QColor placeholder;
        double cornerRadius = 2;
    };

    /// A section's header or footer.
    struct SectionEdge {
        // The tables below fill these fields by position, so a new or moved field shifts their
        // values. What a list leaves out keeps its default, as `fontSize` and `accessoryMargin`
        // do.
        QColor textColor;
        QMargins contentInsets;
        QFont::Weight weight = QFont::Normal;
        QColor background;
        int fontSize = 12;
        int accessoryMargin = 15;
    };

    struct Table {
        SectionEdge header;
        SectionEdge footer;
        QColor separator;
        QColor warningCell;
        QColor selectedCell{0xEEEFF1};
        int accessorySpacing = 12;
    };

    struct Badge {
        QColor background;
        QColor textColor;
        int boldFontSize = 11;
        QMargins contentInsets{4, 2, 4, 2};
        QPoint centerOffset{10, -9};
        /// Of the dot that stands for news without a number.
        QSize updateIndicatorSize{7, 7};
    };

    // Has to stay above the members that read it, because members are initialised in the order of
    // their declaration.
    Palette palette;
    Controls controls;
    Bar navigationBar;
    // The same value as `controls.buttonTint`, but written separately: a change to one leaves the
    // other as it is.
    QColor selectedTabTitle{0x00CC8F};
    Toolbar toolbar;
    SearchBar searchBar{palette.placeholder};
    Table plainTable{{palette.grayDarken, {15, 4, 15, 4}, QFont::Bold, QColor(0xF4F4F4)},
                     {palette.gray, {15, 4, 15, 4}, QFont::Bold, QColor(0xF4F4F4)},
                     palette.separator,
                     palette.yellow};
    // These edges stop after the insets, so their weight is `Normal` and their background an
    // invalid `QColor`. Insets run left, top, right, bottom: the header has 16 above and 8 below.
    Table groupedTable{
        {palette.grayDarken, {15, 16, 15, 8}}, {palette.gray, {15, 8, 15, 2}}, palette.separator, palette.yellow};
    Badge badge{palette.red, palette.white};
};
