#pragma once

#include <QColor>
#include <QImage>
#include <QMap>
#include <QVariant>

#include <optional>

class QTextDocument;

/// UTF-16 units of a text.
struct TextRange {
    /// As a location, it makes a range that every operation skips.
    static constexpr qsizetype kNotFound = -1;

    qsizetype location = 0;
    qsizetype length = 0;

    bool operator==(const TextRange&) const = default;
};

struct ParagraphStyle {
    enum class Alignment { left, center, right, justified, natural };
    enum class LineBreak { wordWrapping, charWrapping, clipping, truncatingHead, truncatingTail, truncatingMiddle };

    Alignment alignment = Alignment::natural;
    LineBreak lineBreakMode = LineBreak::wordWrapping;
    Qt::LayoutDirection baseWritingDirection = Qt::LayoutDirectionAuto;
    double lineSpacing = 0;
    double paragraphSpacing = 0;
    double paragraphSpacingBefore = 0;
    double firstLineHeadIndent = 0;
    double headIndent = 0;
    /// Negative, it is measured from the trailing edge.
    double tailIndent = 0;
    double minimumLineHeight = 0;
    double maximumLineHeight = 0;
    double lineHeightMultiple = 0;
    double hyphenationFactor = 0;

    bool operator==(const ParagraphStyle&) const = default;
};

struct TextShadow {
    QColor color;
    QSizeF offset;
    double blurRadius = 0;

    bool operator==(const TextShadow&) const = default;
};

struct TextAttachment {
    QImage image;
    std::optional<QRectF> bounds;

    bool operator==(const TextAttachment&) const = default;
};

/// Each has the value that the `StyledTextBuilder` operation of its name takes.
enum class TextAttribute {
    font,
    foregroundColor,
    backgroundColor,
    underlineStyle,
    underlineColor,
    strikethroughStyle,
    strikethroughColor,
    strokeColor,
    strokeWidth,
    shadow,
    baselineOffset,
    kern,
    letterpress,
    obliqueness,
    expansion,
    ligature,
    attachment,
    writingDirection,
    link,
    paragraphStyle,
};

/// A text whose every part has attributes.
class AttributedString {
public:
    using Attributes = QMap<TextAttribute, QVariant>;

    struct Run {
        TextRange range;
        Attributes attributes;
    };

    static constexpr int kSystemFontSize = 14;

    AttributedString() = default;
    explicit AttributedString(const QString& text, const Attributes& attributes = {});
    explicit AttributedString(const TextAttachment& attachment);
    /// Its fonts, colours, lines and links.
    static AttributedString fromHtml(const QString& html);

    const QString& string() const { return m_text; }
    /// Invalid when the unit at that position has none.
    QVariant attribute(TextAttribute key, qsizetype position) const { return m_attributes.value(position).value(key); }
    /// The longest stretches that have equal attributes, in order.
    QList<Run> runs() const;

    void addAttribute(TextAttribute key, const QVariant& value, TextRange range);
    void append(const AttributedString& other);

    /// Replaces the document's contents. Qt draws no shadows, letterpress, ligatures, hyphens, line limits, truncation,
    /// coloured strike lines or inline directions. A valid `linkColor` wins over a link's own.
    void writeTo(QTextDocument& document, const QColor& linkColor = {}) const;

private:
    QString m_text;
    /// One for each unit.
    QList<Attributes> m_attributes;
};

/// None unless the range lies in the text and cuts no character.
std::optional<QString> substringForRange(const QString& text, TextRange range);
