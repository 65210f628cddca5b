#pragma once

#include "QFShareLib/Kit/AttributedString.h"

#include <QFont>
#include <QUrl>

#include <functional>
#include <memory>

/// Composes styled text. It keeps a selection, at first the whole text, on which the styling operations work:
///
///     textBuilder("Read the ").gray().appendText("terms").linkWithCallback(showTerms).selectAll().fontSize(12)
///
/// Copies are handles on one and the same builder. Selecting or appending text starts a fresh paragraph style.
class StyledTextBuilder {
public:
    using Builder = StyledTextBuilder;
    using LinkCallback = std::function<void(const QString& linkedText)>;

    explicit StyledTextBuilder(AttributedString text = {});

    /// Replacing it leaves the selection as it is.
    AttributedString& attributedText() const { return m_state->text; }
    const QList<TextRange>& ranges() const { return m_state->ranges; }
    /// Invalid until it is set.
    QColor linkColor() const { return m_state->linkColor; }

    // Selecting

    Builder& selectAll();
    Builder& selectRange(qsizetype location, qsizetype length) { return select({{location, length}}); }
    Builder& selectIndexRange(qsizetype lower, qsizetype upper) { return selectRange(lower, upper - lower); }
    Builder& selectFirst(const QString& text, Qt::CaseSensitivity sensitivity = Qt::CaseSensitive);
    /// Occurrences never overlap.
    Builder& selectEvery(const QString& text, Qt::CaseSensitivity sensitivity = Qt::CaseSensitive);
    Builder& selectEveryOf(const QStringList& texts, Qt::CaseSensitivity sensitivity = Qt::CaseSensitive);
    /// Without regard to case. An invalid pattern changes nothing.
    Builder& selectPattern(const QString& pattern);
    Builder& selectHashtags() { return selectPattern(R"(#[\p{L}0-9_]*)"); }
    Builder& selectMentions() { return selectPattern(R"(@[\p{L}0-9_]*)"); }
    Builder& selectUrls();

    // Appending. Text is then the selection; an image leaves that alone.

    Builder& appendAttributedText(const AttributedString& text);
    Builder& appendText(const QString& text) { return appendAttributedText(AttributedString(text)); }
    Builder& appendHtml(const QString& html) { return appendAttributedText(AttributedString::fromHtml(html)); }
    /// The other's callbacks and link colour win.
    Builder& appendBuilder(const Builder& other);
    Builder& operator+(const Builder& other) { return appendBuilder(other); }
    Builder& appendImage(const QImage& image, std::optional<QRectF> bounds = {});
    Builder& appendImageNamed(const QString& name, std::optional<QRectF> bounds = {});

    // Fonts. Each range goes by the font of its first character.

    /// An unknown family changes nothing.
    Builder& fontName(const QString& family);
    Builder& fontSize(double size);
    Builder& font(const std::optional<QFont>& font) { return font ? put(TextAttribute::font, *font) : *this; }

    // Links

    /// To "scheme:" and the percent-encoded text.
    Builder& linkWithScheme(const QString& scheme);
    /// Links over the same text share the callback that was given last.
    Builder& linkWithCallback(const LinkCallback& callback);
    Builder& linkUrl(const QUrl& url) { return link(url.toString(QUrl::FullyEncoded)); }
    Builder& setLinkColor(const QColor& color);
    bool hasLinkCallbacks() const { return !m_state->urlCallbacks.isEmpty(); }
    void performLinkCallback(const QUrl& url) const;

    // clang-format off

    // Operations that put their value on the selection, as the attribute of the same name.
#define MC_ATTRIBUTE(name, Type) \
    Builder& name(const Type& value) { return put(TextAttribute::name, QVariant::fromValue(value)); }
    MC_ATTRIBUTE(foregroundColor, QColor)    MC_ATTRIBUTE(backgroundColor, QColor)
    MC_ATTRIBUTE(underlineStyle, int)        MC_ATTRIBUTE(underlineColor, QColor)
    MC_ATTRIBUTE(strikethroughStyle, int)    MC_ATTRIBUTE(strikethroughColor, QColor)
    MC_ATTRIBUTE(strokeWidth, double)        MC_ATTRIBUTE(strokeColor, QColor)
    MC_ATTRIBUTE(baselineOffset, double)     MC_ATTRIBUTE(kern, double)
    MC_ATTRIBUTE(obliqueness, double)        MC_ATTRIBUTE(expansion, double)
    MC_ATTRIBUTE(ligature, int)              MC_ATTRIBUTE(writingDirection, QList<int>)
    MC_ATTRIBUTE(shadow, TextShadow)         MC_ATTRIBUTE(attachment, TextAttachment)
    MC_ATTRIBUTE(link, QString)
#undef MC_ATTRIBUTE

    // Text colours by name.
#define MC_COLOR(name, argb) \
    Builder& name() { return foregroundColor(QColor::fromRgba(argb)); }
    MC_COLOR(black, 0xFF000000)    MC_COLOR(darkGray, 0xFF555555)    MC_COLOR(lightGray, 0xFFAAAAAA)
    MC_COLOR(white, 0xFFFFFFFF)    MC_COLOR(gray, 0xFF808080)        MC_COLOR(red, 0xFFFF0000)
    MC_COLOR(green, 0xFF00FF00)    MC_COLOR(blue, 0xFF0000FF)        MC_COLOR(cyan, 0xFF00FFFF)
    MC_COLOR(yellow, 0xFFFFFF00)   MC_COLOR(magenta, 0xFFFF00FF)     MC_COLOR(orange, 0xFFFF8000)
    MC_COLOR(purple, 0xFF800080)   MC_COLOR(brown, 0xFF996633)       MC_COLOR(clear, 0x00000000)
#undef MC_COLOR

    // The paragraph style, which reaches the text through `applyCurrentParagraphStyle`.
#define MC_CHOICE(name, member, value) \
    Builder& name() { return set(&ParagraphStyle::member, decltype(ParagraphStyle::member)::value); }
    MC_CHOICE(alignLeft, alignment, left)
    MC_CHOICE(alignCenter, alignment, center)
    MC_CHOICE(alignRight, alignment, right)
    MC_CHOICE(alignJustified, alignment, justified)
    MC_CHOICE(alignNatural, alignment, natural)
    MC_CHOICE(breakByWordWrapping, lineBreakMode, wordWrapping)
    MC_CHOICE(breakByCharWrapping, lineBreakMode, charWrapping)
    MC_CHOICE(breakByClipping, lineBreakMode, clipping)
    MC_CHOICE(breakByTruncatingHead, lineBreakMode, truncatingHead)
    MC_CHOICE(breakByTruncatingTail, lineBreakMode, truncatingTail)
    MC_CHOICE(breakByTruncatingMiddle, lineBreakMode, truncatingMiddle)
    MC_CHOICE(naturalWritingDirection, baseWritingDirection, LayoutDirectionAuto)
    MC_CHOICE(leftToRightWritingDirection, baseWritingDirection, LeftToRight)
    MC_CHOICE(rightToLeftWritingDirection, baseWritingDirection, RightToLeft)
#undef MC_CHOICE
#define MC_MEASURE(name) \
    Builder& name(double value) { return set(&ParagraphStyle::name, value); }
    MC_MEASURE(lineSpacing)            MC_MEASURE(paragraphSpacing)     MC_MEASURE(paragraphSpacingBefore)
    MC_MEASURE(firstLineHeadIndent)    MC_MEASURE(headIndent)           MC_MEASURE(tailIndent)
    MC_MEASURE(minimumLineHeight)      MC_MEASURE(maximumLineHeight)    MC_MEASURE(lineHeightMultiple)
    MC_MEASURE(hyphenationFactor)
#undef MC_MEASURE

    /// These two take 0xRRGGBB.
    Builder& foregroundColorHex(qint64 rgb);
    Builder& underlineColorHex(qint64 rgb);
    Builder& underlined() { return underlineStyle(1); }
    Builder& underlineStyleWithPattern(int style, int pattern) { return underlineStyle(style | pattern); }
    Builder& shadowWith(const QColor& color, const QSizeF& offset, double blur) { return shadow({color, offset, blur}); }
    Builder& letterpress() { return put(TextAttribute::letterpress, true); }
    Builder& applyParagraphStyle(const ParagraphStyle& style);
    Builder& applyCurrentParagraphStyle() { return applyParagraphStyle(m_state->paragraphStyle); }
    // clang-format on

private:
    struct State {
        AttributedString text;
        QColor linkColor;
        /// By the linked text.
        QHash<QString, LinkCallback> urlCallbacks;
        QList<TextRange> ranges;
        ParagraphStyle paragraphStyle;
    };

    Builder& select(const QList<TextRange>& ranges);
    Builder& put(TextAttribute key, const QVariant& value);
    Builder& putOnEach(TextAttribute key, const std::function<QVariant(TextRange)>& valueFor);
    QList<TextRange> occurrences(const QString& text, Qt::CaseSensitivity sensitivity) const;
    QString textOf(TextRange range) const;
    QFont fontOf(TextRange range) const;

    template <typename T>
    Builder& set(T ParagraphStyle::*member, T value)
    {
        m_state->paragraphStyle.*member = value;
        return *this;
    }

    std::shared_ptr<State> m_state;
};

inline StyledTextBuilder textBuilder(const QString& text)
{
    return StyledTextBuilder(AttributedString(text));
}

inline StyledTextBuilder htmlBuilder(const QString& html)
{
    return StyledTextBuilder(AttributedString::fromHtml(html));
}
