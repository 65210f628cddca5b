/*
 * Styles text through chained calls that work on one state: the text, the selected ranges, the
 * link callbacks and a link colour. A selecting call replaces the ranges, and the styling calls
 * after it write attributes to them, so selection has to come first. Appended text becomes the new
 * selection, while an appended picture leaves the selection alone. A callback link carries its own
 * text, escaped, as its address, and a tap decodes that address to find the callback again.
 */
#include "QFShareLib/Kit/StyledTextBuilder.h"

#include "Platform/Core/MainQueue.h"
#include "Platform/UI/Images.h"
#include "Platform/UI/Theme.h"
#include "QFShareLib/Kit/LoginHelpers.h"

#include <QFontDatabase>
#include <QRegularExpression>

namespace {

const QString kCallbackScheme = "textlink";

/// Escapes what a URL's host cannot hold.
QString percentEncoded(const QString& text)
{
    // The listed characters stay as they are; a space, for example, becomes %20.
    return QUrl::toPercentEncoding(text, "!$&'()*+,:;=[]");
}

QRegularExpression compiled(const QString& pattern)
{
    static QHash<QString, QRegularExpression> cache;
    if (const auto found = cache.constFind(pattern); found != cache.cend())
        return *found;
    // With Unicode properties, \w and \d also match letters and digits outside ASCII.
    const QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption |
                                                     QRegularExpression::UseUnicodePropertiesOption);
    // An invalid expression is returned but not kept; callers check `isValid` themselves.
    if (expression.isValid())
        cache[pattern] = expression;
    return expression;
}

} // namespace

StyledTextBuilder::StyledTextBuilder(AttributedString text) : m_state(std::make_shared<State>())
{
    m_state->text = std::move(text);
    // A new builder can be styled as a whole without selecting first.
    selectAll();
}

StyledTextBuilder& StyledTextBuilder::select(const QList<TextRange>& ranges)
{
    m_state->ranges = ranges;
    // Paragraph settings gathered for the previous ranges must not carry over to the new ones.
    m_state->paragraphStyle = {};
    return *this;
}

StyledTextBuilder& StyledTextBuilder::selectAll()
{
    return selectRange(0, attributedText().string().size());
}

QList<TextRange> StyledTextBuilder::occurrences(const QString& text, Qt::CaseSensitivity sensitivity) const
{
    QList<TextRange> found;
    // An empty text would match everywhere and move the search by 0, so the loop below would not
    // end.
    if (text.isEmpty())
        return found;
    // Moving on by the whole length keeps matches apart: "aa" in "aaaa" is found at 0 and 2, not
    // at 1.
    for (qsizetype at = 0; (at = attributedText().string().indexOf(text, at, sensitivity)) >= 0; at += text.size())
        found.append({at, text.size()});
    return found;
}

StyledTextBuilder& StyledTextBuilder::selectFirst(const QString& text, Qt::CaseSensitivity sensitivity)
{
    // Without a match the list stays empty, and the styling that follows changes nothing.
    return select(occurrences(text, sensitivity).mid(0, 1));
}

StyledTextBuilder& StyledTextBuilder::selectEvery(const QString& text, Qt::CaseSensitivity sensitivity)
{
    return select(occurrences(text, sensitivity));
}

StyledTextBuilder& StyledTextBuilder::selectEveryOf(const QStringList& texts, Qt::CaseSensitivity sensitivity)
{
    QList<TextRange> found;
    // Ranges come in the order of `texts`, not by position, and may overlap when one text contains
    // another.
    for (const QString& text : texts)
        found += occurrences(text, sensitivity);
    return select(found);
}

StyledTextBuilder& StyledTextBuilder::selectPattern(const QString& pattern)
{
    const QRegularExpression expression = compiled(pattern);
    // An invalid pattern keeps the earlier selection, whereas a valid one without matches clears
    // it.
    if (!expression.isValid())
        return *this;
    QList<TextRange> found;
    for (const QRegularExpressionMatch& match : expression.globalMatch(attributedText().string()))
        found.append({match.capturedStart(), match.capturedLength()});
    return select(found);
}

StyledTextBuilder& StyledTextBuilder::selectUrls()
{
    // Only the host is required; scheme, user, port, path, query and fragment are optional. The
    // host needs a dot with at least two characters on each side, so "ab.cd" is selected but
    // "a.cd" is not.
    return selectPattern(R"((([\w]+:)?//)?)"
                         R"((([\d\w]|%[a-fA-F\d]{2,2})+(:([\d\w]|%[a-fA-F\d]{2,2})+)?@)?)"
                         R"(([\d\w][-\d\w]{0,253}[\d\w]\.)+[\w]{2,63}(:[\d]+)?)"
                         R"((/([-+_~.\d\w]|%[a-fA-F\d]{2,2})*)*)"
                         R"((\?(&?([-+_~.\d\w]|%[a-fA-F\d]{2,2})=?)*)?)"
                         R"((#([-+_~.\d\w]|%[a-fA-F\d]{2,2})*)?)");
}

StyledTextBuilder& StyledTextBuilder::appendAttributedText(const AttributedString& text)
{
    // The range must be taken before the text grows: adding "de" to "abc" selects location 3,
    // length 2.
    selectRange(attributedText().string().size(), text.string().size());
    attributedText().append(text);
    return *this;
}

StyledTextBuilder& StyledTextBuilder::appendBuilder(const Builder& other)
{
    // Callbacks are keyed by link text, so for a text that both builders link, the other's
    // callback wins.
    m_state->urlCallbacks.insert(other.m_state->urlCallbacks);
    if (other.linkColor().isValid())
        setLinkColor(other.linkColor());
    return appendAttributedText(other.attributedText());
}

StyledTextBuilder& StyledTextBuilder::appendImage(const QImage& image, std::optional<QRectF> bounds)
{
    attributedText().append(AttributedString(TextAttachment{image, bounds}));
    return *this;
}

StyledTextBuilder& StyledTextBuilder::appendImageNamed(const QString& name, std::optional<QRectF> bounds)
{
    return appendImage(imageNamed(name), bounds);
}

StyledTextBuilder& StyledTextBuilder::put(TextAttribute key, const QVariant& value)
{
    return putOnEach(key, [&](TextRange) { return value; });
}

StyledTextBuilder& StyledTextBuilder::putOnEach(TextAttribute key, const std::function<QVariant(TextRange)>& valueFor)
{
    // The value is worked out for each range just before it is written, so `fontName` and
    // `fontSize` can start from the font already there. Attributes do not alter the text, so the
    // remaining ranges stay valid.
    for (const TextRange& range : ranges()) {
        if (range.location != TextRange::kNotFound)
            attributedText().addAttribute(key, valueFor(range), range);
    }
    return *this;
}

QString StyledTextBuilder::textOf(TextRange range) const
{
    return attributedText().string().mid(range.location, range.length);
}

QFont StyledTextBuilder::fontOf(TextRange range) const
{
    // The first unit speaks for the whole range: after a font change, a range of mixed fonts has
    // one font throughout. Where no font is set, the system font of size 14 is the start.
    const QVariant font = attributedText().attribute(TextAttribute::font, range.location);
    return font.isValid() ? font.value<QFont>() : systemFont(AttributedString::kSystemFontSize);
}

StyledTextBuilder& StyledTextBuilder::fontName(const QString& family)
{
    // Qt would quietly substitute another font for an unknown family, so the present one is kept
    // instead.
    if (!QFontDatabase::hasFamily(family))
        return *this;
    return putOnEach(TextAttribute::font, [&](TextRange range) {
        QFont font = fontOf(range);
        font.setFamilies({family});
        return font;
    });
}

StyledTextBuilder& StyledTextBuilder::fontSize(double size)
{
    return putOnEach(TextAttribute::font, [&](TextRange range) {
        QFont font = fontOf(range);
        // Taking the size from a system font keeps the conversion to pixels the same as everywhere
        // else.
        font.setPixelSize(systemFont(size).pixelSize());
        return font;
    });
}

StyledTextBuilder& StyledTextBuilder::linkWithScheme(const QString& scheme)
{
    // With the scheme "tel", the text "12 34" gets the link "tel:12%2034".
    return putOnEach(TextAttribute::link,
                     [&](TextRange range) { return QString(scheme + ':' + percentEncoded(textOf(range))); });
}

StyledTextBuilder& StyledTextBuilder::linkWithCallback(const LinkCallback& callback)
{
    for (const TextRange& range : ranges()) {
        // Two ranges with the same text share one entry, so the latest callback serves both.
        if (range.location != TextRange::kNotFound)
            m_state->urlCallbacks[textOf(range)] = callback;
    }
    return linkWithScheme(kCallbackScheme);
}

StyledTextBuilder& StyledTextBuilder::setLinkColor(const QColor& color)
{
    m_state->linkColor = color;
    return *this;
}

void StyledTextBuilder::performLinkCallback(const QUrl& url) const
{
    // This reverses `linkWithScheme`: "textlink:Terms%20of" becomes the key "Terms of". The two
    // must change together, or taps find no callback. An address with another scheme keeps it in
    // the key.
    const QString key =
        QUrl::fromPercentEncoding(url.toString(QUrl::FullyEncoded).remove(kCallbackScheme + ':').toUtf8());
    notify(m_state->urlCallbacks.value(key), key);
}

StyledTextBuilder& StyledTextBuilder::foregroundColorHex(qint64 rgb)
{
    return foregroundColor(colorFromRGBHex(rgb));
}

StyledTextBuilder& StyledTextBuilder::underlineColorHex(qint64 rgb)
{
    return underlineColor(colorFromRGBHex(rgb));
}

StyledTextBuilder& StyledTextBuilder::applyParagraphStyle(const ParagraphStyle& style)
{
    // The style is written as a single value, so fields left at their defaults replace earlier
    // settings too.
    return put(TextAttribute::paragraphStyle, QVariant::fromValue(style));
}
