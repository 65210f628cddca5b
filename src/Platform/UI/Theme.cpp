/*
 * Keeps the look values that the platform draws with, turns them into Qt's style, palette and
 * font, and measures text. Theme::current() hands out one shared object that can be changed, but
 * applyPhoneStyle copies its colours into the palette, so later changes do not reach what is
 * already applied. The measuring functions must be given the font that the text is drawn with, or
 * their results will not fit it.
 */
#include "Platform/UI/Theme.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTextLayout>

#include <cmath>

namespace {

class PhoneStyle : public QProxyStyle {
public:
    PhoneStyle() : QProxyStyle("Fusion") {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* result) const override
    {
        // The desktop's dot is wider than a letter.
        return hint == SH_LineEdit_PasswordCharacter ? u'•' : QProxyStyle::styleHint(hint, option, widget, result);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // A line edit asks with its frame's option alone, which names it as the object styled.
        const QObject* styled = widget ? widget : option ? option->styleObject : nullptr;
        if (metric == PM_TextCursorWidth && styled && styled->property(kPaintsOwnCaret).toBool())
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

Theme& Theme::current()
{
    // Built at the first call and not at program start, and with it the fonts in its table looks.
    static Theme theme;
    return theme;
}

void applyPhoneStyle()
{
    const Theme& theme = Theme::current();
    QPalette palette(Qt::white, Qt::white);
    // Without a colour group, setColor sets active, inactive and disabled alike, so the palette
    // does not grey disabled text.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, theme.text);
    palette.setColor(QPalette::PlaceholderText, theme.placeholder);
    palette.setColor(QPalette::Highlight, withAlpha(theme.accent, 0.3));
    palette.setColor(QPalette::HighlightedText, theme.text);
    palette.setColor(QPalette::Link, theme.accent);
    QApplication::setStyle(new PhoneStyle);
    QApplication::setPalette(palette);
    QApplication::setFont(systemFont(15));
}

QFont systemFont(double size, QFont::Weight weight)
{
    QFont font(QStringList{"Inter", "Noto Sans CJK SC"});
    // setPixelSize needs a size above zero: 12.5 becomes 13, and 0.3, which rounds to 0, becomes
    // 1.
    font.setPixelSize(std::max(1, qRound(size)));
    font.setWeight(weight);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    return font;
}

QColor hexColor(const QString& hex)
{
    // "80FF0000" gains its "#" and gives red with an alpha of 128, while a colour name such as
    // "red" turns into "#red" and so is invalid.
    return QColor(hex.startsWith('#') ? hex : '#' + hex);
}

QColor withAlpha(QColor color, double alpha)
{
    // Replaces the alpha that the colour had; the two are not multiplied.
    color.setAlphaF(float(alpha));
    return color;
}

int textWidth(const QString& text, const QFont& font)
{
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

int textHeight(const QString& text, const QFont& font, int width)
{
    // The height of 0 is no limit: the box grows downward with the lines.
    return QFontMetrics(font).boundingRect(0, 0, width, 0, Qt::TextWordWrap, text).height();
}

int wrappedTextWidth(const QString& text, const QFont& font, int width)
{
    // QTextLayout takes its text as one paragraph and breaks it at line separators, not at newline
    // characters.
    QTextLayout layout(QString(text).replace('\n', QChar::LineSeparator), font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    // Lines of 80.3 and 64 at a width of 100 give 81.
    return std::min(width, int(std::ceil(widest)));
}

QString elidedToLines(const QString& text, const QFont& font, int width, int lines)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QList<int> starts;
    // One start more than the allowed lines is enough to know that the text is too long: for two
    // lines the loop ends at three starts. Each width must be set before the next line is made, as
    // it decides where that one begins.
    for (QTextLine line = layout.createLine(); line.isValid() && starts.size() <= lines; line = layout.createLine()) {
        line.setLineWidth(width);
        starts << line.textStart();
    }
    layout.endLayout();
    if (lines < 1 || starts.size() <= lines)
        return lines < 1 ? QString() : text;
    const int lastStart = starts[lines - 1];
    // The whole rest goes into elidedText, not just the last allowed line, so there is too much
    // for the width and the ellipsis appears.
    return text.left(lastStart) + QFontMetrics(font).elidedText(text.mid(lastStart), Qt::ElideRight, width);
}
