#include "QFShareLib/Kit/AttributedString.h"

#include "Platform/UI/Theme.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>

#include <cmath>

namespace {

using Attributes = AttributedString::Attributes;

constexpr QColor kDefaultLinkColor(0, 122, 255);
/// The bits of an underline style that hold its pattern.
constexpr int kPatternMask = 0xF00;
constexpr int kDotPattern = 0x100;

Attributes attributesOf(const QTextCharFormat& format)
{
    using enum TextAttribute;
    QFont face = systemFont(AttributedString::kSystemFontSize, QFont::Weight(format.fontWeight()));
    face.setItalic(format.fontItalic());
    if (format.hasProperty(QTextFormat::FontPixelSize))
        face.setPixelSize(format.intProperty(QTextFormat::FontPixelSize));
    else if (format.fontPointSize() > 0)
        face.setPixelSize(qCeil(format.fontPointSize()));

    Attributes attributes{{font, face}};
    if (format.foreground() != Qt::NoBrush)
        attributes[foregroundColor] = format.foreground().color();
    if (format.background() != Qt::NoBrush)
        attributes[backgroundColor] = format.background().color();
    if (format.fontUnderline())
        attributes[underlineStyle] = 1;
    if (format.fontStrikeOut())
        attributes[strikethroughStyle] = 1;
    if (format.isAnchor())
        attributes[link] = format.anchorHref();
    return attributes;
}

QTextCharFormat::UnderlineStyle underlineOf(int style)
{
    if ((style & ~kPatternMask) == 0)
        return QTextCharFormat::NoUnderline;
    if ((style & kPatternMask) == 0)
        return QTextCharFormat::SingleUnderline;
    return (style & kPatternMask) == kDotPattern ? QTextCharFormat::DotLine : QTextCharFormat::DashUnderline;
}

QFont fontOf(const Attributes& attributes)
{
    using enum TextAttribute;
    QFont face = attributes.value(font, systemFont(AttributedString::kSystemFontSize)).value<QFont>();
    face.setLetterSpacing(QFont::AbsoluteSpacing, attributes[kern].toDouble());
    face.setStrikeOut(attributes[strikethroughStyle].toBool());
    if (attributes[obliqueness].toDouble() > 0)
        face.setItalic(true);
    if (attributes.contains(expansion))
        face.setStretch(qRound(100 * std::exp(attributes[expansion].toDouble())));
    return face;
}

QTextCharFormat charFormatOf(const Attributes& attributes, const QColor& linkColor)
{
    using enum TextAttribute;
    const QFont face = fontOf(attributes);
    QTextCharFormat format;
    format.setFont(face);
    format.setUnderlineStyle(underlineOf(attributes[underlineStyle].toInt()));
    format.setUnderlineColor(attributes[underlineColor].value<QColor>());
    format.setBaselineOffset(100 * attributes[baselineOffset].toDouble() / QFontMetricsF(face).height());
    if (attributes.contains(backgroundColor))
        format.setBackground(attributes[backgroundColor].value<QColor>());

    const bool isLink = attributes.contains(link);
    const QColor color =
        attributes.value(foregroundColor, isLink ? kDefaultLinkColor : QColor(Qt::black)).value<QColor>();
    format.setForeground(isLink && linkColor.isValid() ? linkColor : color);
    if (isLink) {
        format.setAnchor(true);
        format.setAnchorHref(attributes[link].toString());
    }
    // A stroke's width is a percentage of the font's size, and only a negative one keeps the fill.
    if (const double stroke = attributes[strokeWidth].toDouble(); stroke != 0) {
        format.setTextOutline(
            QPen(attributes.value(strokeColor, color).value<QColor>(), std::abs(stroke) * face.pixelSize() / 100));
        if (stroke > 0)
            format.setForeground(Qt::transparent);
    }
    return format;
}

QTextBlockFormat blockFormatOf(const ParagraphStyle& style)
{
    constexpr std::array alignments{Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify,
                                    Qt::AlignLeading};
    QTextBlockFormat format;
    format.setAlignment(alignments[qToUnderlying(style.alignment)]);
    format.setNonBreakableLines(style.lineBreakMode >= ParagraphStyle::LineBreak::clipping);
    format.setLayoutDirection(style.baseWritingDirection);
    format.setTopMargin(style.paragraphSpacingBefore);
    format.setBottomMargin(style.paragraphSpacing);
    format.setLeftMargin(style.headIndent);
    format.setTextIndent(style.firstLineHeadIndent - style.headIndent);
    format.setRightMargin(std::max(0.0, -style.tailIndent));
    if (style.lineHeightMultiple > 0)
        format.setLineHeight(100 * style.lineHeightMultiple, QTextBlockFormat::ProportionalHeight);
    else if (style.minimumLineHeight > 0)
        format.setLineHeight(style.minimumLineHeight, QTextBlockFormat::MinimumHeight);
    else
        format.setLineHeight(style.lineSpacing, QTextBlockFormat::LineDistanceHeight);
    return format;
}

void insertAttachment(QTextCursor& cursor, const TextAttachment& attachment, const QTextCharFormat& around)
{
    if (attachment.image.isNull())
        return cursor.insertText(QChar(u'\u200B'), around);
    const QString name = "attachment:" + QString::number(attachment.image.cacheKey());
    const QSizeF size = attachment.bounds ? attachment.bounds->size() : attachment.image.deviceIndependentSize();
    cursor.document()->addResource(QTextDocument::ImageResource, name, attachment.image);
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(size.width());
    format.setHeight(size.height());
    cursor.insertImage(format);
}

} // namespace

AttributedString::AttributedString(const QString& text, const Attributes& attributes)
    : m_text(text), m_attributes(text.size(), attributes)
{
}

AttributedString::AttributedString(const TextAttachment& attachment)
    : AttributedString(QChar(QChar::ObjectReplacementCharacter),
                       {{TextAttribute::attachment, QVariant::fromValue(attachment)}})
{
}

AttributedString AttributedString::fromHtml(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    AttributedString result;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            result.append(AttributedString("\n"));
        for (const QTextLayout::FormatRange& part : block.textFormats())
            result.append(AttributedString(block.text().mid(part.start, part.length), attributesOf(part.format)));
    }
    return result;
}

QList<AttributedString::Run> AttributedString::runs() const
{
    QList<Run> runs;
    for (qsizetype position = 0; position < m_attributes.size(); ++position) {
        if (runs.isEmpty() || runs.last().attributes != m_attributes[position])
            runs.append({{position, 0}, m_attributes[position]});
        ++runs.last().range.length;
    }
    return runs;
}

void AttributedString::addAttribute(TextAttribute key, const QVariant& value, TextRange range)
{
    const qsizetype end = std::min(range.location + range.length, m_attributes.size());
    for (qsizetype position = std::max<qsizetype>(range.location, 0); position < end; ++position)
        m_attributes[position][key] = value;
}

void AttributedString::append(const AttributedString& other)
{
    m_text += other.m_text;
    m_attributes += other.m_attributes;
}

void AttributedString::writeTo(QTextDocument& document, const QColor& linkColor) const
{
    document.clear();
    QTextCursor cursor(&document);
    for (const auto& [range, attributes] : runs()) {
        const QTextCharFormat format = charFormatOf(attributes, linkColor);
        const QString text = m_text.mid(range.location, range.length);
        if (text.count(QChar::ObjectReplacementCharacter) < text.size()) {
            cursor.insertText(text, format);
            continue;
        }
        for (qsizetype count = 0; count < text.size(); ++count)
            insertAttachment(cursor, attributes[TextAttribute::attachment].value<TextAttachment>(), format);
    }
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QVariant style = attribute(TextAttribute::paragraphStyle, block.position());
        QTextCursor(block).setBlockFormat(blockFormatOf(style.value<ParagraphStyle>()));
    }
}

std::optional<QString> substringForRange(const QString& text, TextRange range)
{
    const qsizetype end = range.location + range.length;
    if (range.location < 0 || range.length < 0 || end > text.size())
        return std::nullopt;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    for (const qsizetype edge : {range.location, end}) {
        characters.setPosition(edge);
        if (!text.isEmpty() && !characters.isAtBoundary())
            return std::nullopt;
    }
    return text.mid(range.location, range.length);
}
