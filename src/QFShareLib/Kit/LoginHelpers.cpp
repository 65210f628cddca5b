/*
 * Small helpers shared by the login screens for texts, pictures, colours, input fields and finding
 * the screen on top. They keep no state of their own between calls. Picture sizes are raised to
 * whole device pixels before drawing, and the input limit lives on as a validator owned by its
 * field.
 */
#include "QFShareLib/Kit/LoginHelpers.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/Strings.h"
#include "Platform/UI/PhoneWindow.h"
#include "QFCommonTools/DeviceFacts.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QValidator>

#include <cmath>

namespace {

bool matchesWhole(const QString& pattern, const QString& text)
{
    // Anchored, since a partial match would let "12a" pass as a number.
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}

QSizeF raisedToPixels(const QSizeF& size)
{
    // At 3 pixels to the point, 10.1 points are 30.3 pixels, raised to 31, or 10.33 points.
    const double scale = DeviceProfile::screenScale();
    // A quotient's rounding error must not cost a pixel.
    const auto raise = [scale](double length) { return std::ceil(length * scale - 1e-9) / scale; };
    return {raise(size.width()), raise(size.height())};
}

/// Text that is being composed is not yet part of the field's, so it is never cut.
class LengthLimit : public QValidator {
public:
    LengthLimit(QLineEdit& field, int length) : QValidator(&field), m_field(field), m_length(length) {}

    State validate(QString& text, int& cursor) const override
    {
        // Text set by the program leaves the field unmodified and is not cut, even if it is too
        // long.
        if (text.size() > m_length && m_field.isModified()) {
            QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
            // Starting one past the limit lets a boundary exactly at the limit count. With a limit
            // of 15 and a surrogate pair at units 14 and 15, the cut falls at 14, so the pair is
            // dropped whole.
            characters.setPosition(m_length + 1);
            text.truncate(characters.toPreviousBoundary());
            cursor = std::min<int>(cursor, text.size());
        }
        return Acceptable;
    }

private:
    const QLineEdit& m_field;
    const int m_length;
};

} // namespace

QString loginText(const QString& key)
{
    return Strings::find("login", key).value_or(key);
}

QString loginText(const QString& key, int number)
{
    return loginText(key) + ": " + QString::number(number);
}

qsizetype characterCount(const QString& text)
{
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // At the end the finder returns -1, so an empty text counts 0. A letter followed by a
    // combining accent counts once, though it takes two units.
    while (characters.toNextBoundary() > 0)
        ++count;
    return count;
}

bool isValidPhoneNumber(const QString& text)
{
    // The mainland form admits no spaces, sign or country code; the other allows a sign and outer
    // spaces, and sets no limit on the digits.
    return matchesWhole(QFCommonTools::isCN() ? "1[3-9][0-9]{9}" : R"(\s*[+-]?[0-9]+\s*)", text);
}

QImage loginBundleImage(const QString& name)
{
    return imageNamed(name);
}

QImage scaledTo(const QImage& image, const QSizeF& size, ScaleMode mode, double scale)
{
    const QSizeF canvasSize = raisedToPixels(size);
    if (image.isNull() || canvasSize.isEmpty())
        return {};
    if (canvasSize == image.deviceIndependentSize() && scale == image.devicePixelRatio())
        return image;

    // Fitting a 100 x 50 picture into 20 x 20 draws it at 20 x 10.
    const QSizeF drawnSize = mode == ScaleMode::stretch
                                 ? canvasSize
                                 : raisedToPixels(QSizeF(image.size()).scaled(canvasSize, Qt::KeepAspectRatio));
    QImage drawn = image.scaled((drawnSize * scale).toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The format decides how `copy` fills the room beyond the picture: transparent with an alpha
    // channel, black without.
    drawn.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    QImage canvas = drawn.copy({{}, (canvasSize * scale).toSize()});
    canvas.setDevicePixelRatio(scale);
    return canvas;
}

QImage roundedRect(const QColor& color, const QSizeF& size, double cornerRadius)
{
    const QImage image = colorImage(color, raisedToPixels(size), cornerRadius);
    // Only an opaque colour with square corners can do without alpha; rounded corners need it
    // around them.
    return cornerRadius == 0 && color.alpha() == 255 ? image.convertToFormat(QImage::Format_RGB32) : image;
}

QColor fromHexString(const QString& hex, double alpha)
{
    const QString text = hex.trimmed();
    return withAlpha(matchesWhole("#?[[:xdigit:]]{6}", text) ? hexColor(text) : QColor(0x999999), alpha);
}

QColor colorFromRGBHex(qint64 rgb)
{
    // `fromRgb` ignores the top byte as alpha and gives an opaque colour, so 0x80FF8800 equals
    // 0xFF8800.
    return QColor::fromRgb(static_cast<QRgb>(rgb));
}

std::array<float, 4> rgbaComponents(const QColor& color)
{
    // An invalid QColor still reports full alpha and would pass for opaque black.
    if (!color.isValid())
        return {};
    return {color.redF(), color.greenF(), color.blueF(), color.alphaF()};
}

Button* addClearButton(TextField& field)
{
    // The button is looked up by the field's object name, which must therefore stay the same
    // between calls.
    const QString name = field.objectName() + "Clear";
    if (!field.findChild<Button*>(name))
        field.addClearButton();
    auto* button = field.findChild<Button*>(name);
    button->setImage(scaledTo(loginBundleImage("clearIcon"), {16, 16}, ScaleMode::stretch, 2));
    return button;
}

void setMaxInputLength(QLineEdit& field, int length)
{
    field.setValidator(new LengthLimit(field, length));
}

void placeImageRightOfTitle(Button& button, int spacing)
{
    button.setImagePosition(Button::ImagePosition::right, spacing);
}

Screen* currentViewController(Screen* base)
{
    return base ? topMostViewController(*base) : PhoneWindow::shared().topScreen();
}

Screen* topMostViewController(Screen& screen)
{
    // A presented screen covers the children, so it is followed first. The recursion ends at a
    // screen with neither.
    Screen* above = screen.presentedScreen() ? screen.presentedScreen() : screen.visibleChild();
    return above ? topMostViewController(*above) : &screen;
}
