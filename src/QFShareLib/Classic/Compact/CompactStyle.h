#pragma once

#include "Platform/UI/Controls.h"

/// What the two pages of the compact style and their sheet have in common. The style is the mainland's alone, so its
/// texts are Chinese. Each `add…` places its views by the present size of what it is given.
namespace CompactStyle {

inline constexpr QColor kTextColor{0x33, 0x33, 0x33};
inline constexpr QColor kLinkColor{0xFC, 0x40, 0x77};
inline constexpr int kSideInset = 28;
inline constexpr int kButtonHeight = 48;
inline constexpr int kButtonRadius = kButtonHeight / 2;

/// With its picture as the backdrop's fill, at the width that the side insets leave.
ButtonLook mainButtonLook();

/// The picture, the title and the close button, which it returns.
Button* addHeader(QWidget& page, Action close);
/// The ground of the buttons, from `top` down.
void addLoginArea(QWidget& page, int top);
void addOtherWaysButton(QWidget& page, const QWidget& above, Action onTap);
/// `inset` is its distance from the right edge.
Button* addCloseButton(QWidget& parent, const QString& objectName, int imageSize, int inset, int centerY, Action close);
/// The statement and its check box, which it returns, at the bottom of `parent`.
Button* addAgreement(QWidget& parent, const QString& checkBoxName);

/// `corner` is the tip's lower left one.
void showPrivacyTip(const QPoint& corner, const QString& text = "请勾选服务协议");
/// Where that is for a check box of `addAgreement`.
QPoint tipCornerAt(const QWidget& checkBox);

/// Pushes the code login, with its guest entry, over the screen that shows.
void openCodeLogin();
/// Sends the usage event of a tap on the page itself.
void reportPageTap(const QString& way);

} // namespace CompactStyle
