#pragma once

#include "Platform/Core/Console.h"

#include <QColor>
#include <QImage>

#include <array>

class Button;
class QLineEdit;
class Screen;
class TextField;

/// A text of resources/strings/login; the key itself when there is none.
QString loginText(const QString& key);
/// The text, a colon and the number.
QString loginText(const QString& key, int number);

/// Characters as a user sees them.
qsizetype characterCount(const QString& text);
/// A mobile number of 11 digits in the mainland, and any whole number elsewhere.
bool isValidPhoneNumber(const QString& text);

/// A null image for an unknown name.
QImage loginBundleImage(const QString& name);

enum class ScaleMode { stretch, aspectFit };

/// Redraws the image at that size in points, with `scale` pixels to the point. What `aspectFit` leaves free lies to
/// the right or below.
QImage scaledTo(const QImage& image, const QSizeF& size, ScaleMode mode, double scale);
QImage roundedRect(const QColor& color, const QSizeF& size, double cornerRadius);

/// "RRGGBB" with or without "#"; grey for anything else.
QColor fromHexString(const QString& hex, double alpha = 1);
/// 0xRRGGBB; higher bits are ignored.
QColor colorFromRGBHex(qint64 rgb);
/// From 0 to 1; all 0 for an invalid colour.
std::array<float, 4> rgbaComponents(const QColor& color);

/// Gives the field the login screens' clear button, unless it has it, and returns that. It shows while there is text.
Button* addClearButton(TextField& field);
/// Cuts what the user types or pastes to that many UTF-16 units, at a whole character. It takes the field's validator.
void setMaxInputLength(QLineEdit& field, int length = 15);
void placeImageRightOfTitle(Button& button, int spacing);

/// The screen that shows in or over `base`, or in the window.
Screen* currentViewController(Screen* base = nullptr);
Screen* topMostViewController(Screen& screen);
