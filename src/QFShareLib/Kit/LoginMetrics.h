#pragma once

#include "Platform/UI/Theme.h"

// The measures of the login screens, in points.

/// Scales their fonts: the screen's width against 375 on a phone, 1.1 on a tablet of any width. It keeps its first
/// value.
double loginLayoutScale();
int keyWindowSafeAreaBottom();
/// The status bar is part of it.
int navigationBarHeight();

/// Smaller for the Chinese texts. It keeps its first value.
double loginTitleFontSize();
inline constexpr QFont::Weight loginTitleFontWeight = QFont::Medium;
inline constexpr int titleTopInset = 32;
inline constexpr int bindingTitleTopInset = 32;
inline constexpr int titleLeadingInset = 0;
inline constexpr int contentTopInset = 26;
inline constexpr int rowHorizontalInset = 16;
inline constexpr int guestHorizontalInset = 50;
inline constexpr int sectionBottomInset = 30;

inline constexpr int inputFontSize = 17;
inline constexpr int inputDividerTopInset = 14;
inline constexpr QColor inputDividerColor(221, 221, 221);
inline constexpr int passwordIconWidth = 20;
inline constexpr int passwordIconHeight = 13;

/// Of a password or verification-code row.
inline constexpr int inputRowHeight = 71;
/// Of the account rows.
inline constexpr int loginRowHeight = 70;
inline constexpr int resetRowHeight = 70;
inline constexpr int bindingRowHeight = 70;
inline constexpr int privacyRowHeight = 97;

inline constexpr int loginButtonHeight = 48;
inline constexpr int loginCornerRadius = 10;
inline constexpr int socialItemSize = 44;
inline constexpr int socialItemSpacing = 30;
/// Below the "continue with" line, and between it and the icons.
inline constexpr int socialTitleBottomInset = 30;
inline constexpr int socialBlockSpacing = 16;

inline constexpr QFont::Weight hudFontWeight = QFont::Bold;

inline QFont privacyFont()
{
    return systemFont(12, QFont::Bold);
}
