/*
 * Draws the basic widgets and shapes of the interface. `Backdrop` paints a rounded rectangle, and
 * views, labels, image views, shadows and badges are painted through it. Wrapped text takes one
 * path whether it is measured or drawn: `balancedWidths` picks a width for each paragraph, then
 * `layOutIn` places the lines and returns their height, so a wrapping label's `heightForWidth`
 * agrees with its `paintEvent`. Balanced widths and reduced images are costly, so they are kept
 * between paints and renewed once their inputs differ.
 */
#include "Platform/UI/View.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

namespace {

constexpr int kSpinnerSpokes = 8;

// Copies the parent's size to the child at each resize. It is a child object of the widget it
// serves and so goes away with it. The widget must have a parent when this is constructed.
class ParentFiller : public QObject {
public:
    explicit ParentFiller(QWidget* child) : QObject(child), m_child(child)
    {
        child->parentWidget()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Compared with the present parent, so a child that has moved elsewhere ignores resizes of
        // the old one.
        if (event->type() == QEvent::Resize && watched == m_child->parent())
            m_child->setGeometry(m_child->parentWidget()->rect());
        // The parent must still handle its own resize, so the event is passed on.
        return false;
    }

private:
    QWidget* m_child;
};

/// A line that holds no more characters than this, after others, stands alone.
constexpr int kLoneCharacters = 2;

bool standsAlone(const QString& text, const QTextLine& line)
{
    // Spaces at either end do not count: a last line of "a " holds one character and stands alone.
    return text.mid(line.textStart(), line.textLength()).trimmed().size() <= kLoneCharacters;
}

/// The line count of `text` laid out `width` wide, and whether its last line stands alone.
std::pair<int, bool> linesOf(const QString& text, const QFont& font, const QTextOption& option, double width)
{
    QTextLayout layout(text, font);
    layout.setTextOption(option);
    layout.beginLayout();
    int count = 0;
    bool isAlone = false;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // Overwritten for each line, so the value left at the end speaks of the last one. The
        // first line is exempt, as a short paragraph of one line has nothing before it.
        isAlone = ++count > 1 && standsAlone(text, line);
    }
    layout.endLayout();
    return {count, isAlone};
}

/// The width, at most `width`, in which a paragraph whose last line would stand alone keeps its number of lines with
/// the least room to spare, so that its lines are as even as they can be. A character alone on the last line, such as
/// "册，" after a long line of Chinese, reads as left behind.
double balancedWidth(const QString& paragraph, const QFont& font, const QTextOption& option, double width)
{
    const auto [count, isAlone] = linesOf(paragraph, font, option, width);
    if (!isAlone)
        return width;
    double fits = width;
    // A lone last line means at least two lines, so this neither divides by zero nor starts at
    // zero for a positive width. With two lines in 300 points the search runs between 150 and 300,
    // and nine halvings bring the gap below half a point.
    double tooNarrow = width * (count - 1) / count;
    // `fits` is at each step a width measured to give `count` lines, so the result cannot add a
    // line to the paragraph.
    while (fits - tooNarrow > 0.5) {
        const double middle = (fits + tooNarrow) / 2;
        (linesOf(paragraph, font, option, middle).first == count ? fits : tooNarrow) = middle;
    }
    // Narrowing does not help every text. If the last line is still alone, the full width is kept.
    return linesOf(paragraph, font, option, fits).second ? width : fits;
}

// The lines are placed across the width by hand, as some are made narrower.
QTextOption wrapOption(Label::LineBreak lineBreak)
{
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(lineBreak == Label::LineBreak::characters ? QTextOption::WrapAnywhere
                                                                 : QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

/// Each paragraph's own width.
QList<double> balancedWidths(const QString& text, const QFont& font, const QTextOption& option, double width)
{
    QList<double> widths;
    // Empty paragraphs get an entry too. `layOutIn` splits the text in the same way and relies on
    // the two lists having matching indexes.
    for (const QString& paragraph : text.split('\n'))
        widths << balancedWidth(paragraph, font, option, width);
    return widths;
}

// Fills `layout` with placed lines, ready to draw, and returns their total height. `widths` needs
// one entry for each paragraph of `text`; `width` is the full room in which lines are aligned.
double layOutIn(QTextLayout& layout, const QString& text, const QFont& font, Qt::Alignment alignment,
                const QTextOption& option, const QList<double>& widths, double width, double lineSpacing)
{
    const Qt::Alignment horizontal = QStyle::visualAlignment(Qt::LeftToRight, alignment) & Qt::AlignHorizontal_Mask;
    const double across = horizontal & Qt::AlignHCenter ? 0.5 : horizontal & Qt::AlignRight ? 1 : 0;
    const QStringList paragraphs = text.split('\n');
    // The separator breaks the line within a single layout. It replaces one character by one, so
    // the offsets counted from `paragraphs` still hold.
    layout.setText(QString(text).replace('\n', QChar::LineSeparator));
    layout.setFont(font);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    qsizetype paragraph = 0;
    qsizetype nextParagraph = paragraphs.first().size() + 1;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Finds the paragraph that the line starts in. For "ab\n\ncd" the next paragraphs start at
        // 3 and 4: a line starting at 3 belongs to the empty paragraph, one starting at 4 to "cd".
        // The second condition keeps the index within `widths`.
        while (line.textStart() >= nextParagraph && paragraph + 1 < paragraphs.size())
            nextParagraph += paragraphs[++paragraph].size() + 1;
        // Spacing goes between lines and not after the last: three lines of 20 with a spacing of 4
        // take 68.
        if (line.lineNumber() > 0)
            y += lineSpacing;
        line.setLineWidth(widths[paragraph]);
        // Measured against the full width and not the paragraph's narrower one, so a balanced
        // paragraph is still centred or flush right in the whole room.
        line.setPosition({(width - line.naturalTextWidth()) * across, y});
        y += line.height();
    }
    layout.endLayout();
    return y;
}

template <typename Layout>
Layout* makeLayout(QWidget* parent, int spacing, const QMargins& margins)
{
    auto* layout = new Layout(parent);
    layout->setSpacing(spacing);
    layout->setContentsMargins(margins);
    return layout;
}

} // namespace

void Backdrop::paint(QPainter& painter, const QRectF& rect) const
{
    if (fill.style() == Qt::NoBrush && borderWidth <= 0)
        return;
    // A pen draws half of its width on either side of the path. Moving the path inwards by that
    // half keeps the border inside `rect`.
    const double inset = borderWidth / 2;
    // The radius is that of the outer edge, so the path gets less: a radius of 10 with a border of
    // 2 gives a path radius of 9. It is capped at half the shorter side. The inner `max` keeps the
    // upper bound from falling below the lower one in a tiny rectangle, which `std::clamp` does
    // not allow.
    const double radius =
        std::clamp(cornerRadius, inset, std::max(inset, std::min(rect.width(), rect.height()) / 2)) - inset;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(borderWidth > 0 ? QPen(borderColor, borderWidth) : QPen(Qt::NoPen));
    painter.setBrush(fill);
    painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius, radius);
    painter.restore();
}

View::View(QWidget* parent, const Backdrop& backdrop) : QWidget(parent)
{
    setBackdrop(backdrop);
}

void View::setBackdrop(const Backdrop& backdrop)
{
    m_backdrop = backdrop;
    // Spares Qt from painting what lies behind.
    setAttribute(Qt::WA_OpaquePaintEvent, backdrop.fill.isOpaque() && backdrop.cornerRadius <= 0);
    update();
}

void View::setBackground(const QBrush& fill)
{
    // Goes through `setBackdrop` so that the opaque attribute is worked out again for the new
    // fill.
    Backdrop backdrop = m_backdrop;
    backdrop.fill = fill;
    setBackdrop(backdrop);
}

void View::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_backdrop.paint(painter, rect());
}

Label::Label(QWidget* parent, const QString& text, const QFont& font, const QColor& color, Qt::Alignment alignment)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // Inside a button it would take on the button's text colour.
    setForegroundRole(QPalette::WindowText);
    setText(text);
    setFont(font);
    setTextColor(color);
    setAlignment(alignment);
}

void Label::setTextColor(const QColor& color)
{
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, color);
    setPalette(colors);
}

void Label::setBackdrop(const Backdrop& backdrop)
{
    m_backdrop = backdrop;
    update();
}

void Label::setWrapping(LineBreak lineBreak, double lineSpacing)
{
    m_wrapping = Wrapping{lineBreak, lineSpacing};
    updateGeometry();
    update();
}

// Shared by measuring and painting. Without `setWrapping` it breaks at words with no extra
// spacing, which serves labels that merely have `wordWrap` set.
double Label::layOut(QTextLayout& layout, double width) const
{
    const Wrapping wrapping = m_wrapping.value_or(Wrapping{LineBreak::words, 0});
    const QTextOption option = wrapOption(wrapping.lineBreak);
    // Alignment and line spacing are left out of the comparison, since they move lines but do not
    // change where they break. Anything new that affects breaking has to be added here, or old
    // widths would be used.
    if (!m_balance || m_balance->text != text() || m_balance->font != font() ||
        m_balance->lineBreak != wrapping.lineBreak || m_balance->width != width)
        m_balance = Balance{text(), font(), wrapping.lineBreak, width, balancedWidths(text(), font(), option, width)};
    return layOutIn(layout, text(), font(), alignment(), option, m_balance->widths, width, wrapping.lineSpacing);
}

double layOutWrapped(QTextLayout& layout, const QString& text, const QFont& font, Qt::Alignment alignment,
                     Label::LineBreak lineBreak, double width, double lineSpacing)
{
    const QTextOption option = wrapOption(lineBreak);
    return layOutIn(layout, text, font, alignment, option, balancedWidths(text, font, option, width), width,
                    lineSpacing);
}

QStringList wrappedLines(const QString& text, const QFont& font, double width, Label::LineBreak lineBreak)
{
    QTextLayout layout;
    layOutWrapped(layout, text, font, Qt::AlignLeft, lineBreak, width, 0);
    QStringList lines;
    const QString laidOut = layout.text();
    for (int index = 0; index < layout.lineCount(); ++index) {
        const QTextLine line = layout.lineAt(index);
        // A separator counts as part of the line that it ends, so it is taken out of the returned
        // text.
        lines << laidOut.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator);
    }
    return lines;
}

QSize Label::sizeHint() const
{
    if (!m_wrapping)
        return QLabel::sizeHint();
    // As wide as its longest line, unwrapped.
    int width = 0;
    for (const QString& line : text().split('\n'))
        width = std::max(width, textWidth(line, font()));
    // `heightForWidth` takes the margins off again, so they have to be included before it is
    // asked.
    width += contentsMargins().left() + contentsMargins().right();
    return {width, heightForWidth(width)};
}

QSize Label::minimumSizeHint() const
{
    // No width is demanded, since wrapped text can go into a narrow column; the height of one line
    // is the least that is useful.
    if (m_wrapping)
        return {0, QFontMetrics(font()).height() + contentsMargins().top() + contentsMargins().bottom()};
    return {0, QLabel::minimumSizeHint().height()};
}

bool Label::hasHeightForWidth() const
{
    return m_wrapping || QLabel::hasHeightForWidth();
}

int Label::heightForWidth(int width) const
{
    if (!m_wrapping)
        return QLabel::heightForWidth(width);
    const QMargins margins = contentsMargins();
    QTextLayout layout;
    // A widget narrower than its margins would otherwise ask for lines of negative width.
    const double height = layOut(layout, std::max(0, width - margins.left() - margins.right()));
    // Rounded up, so that a height of 40.2 gives 41 and the last line is not cut.
    return int(std::ceil(height)) + margins.top() + margins.bottom();
}

// Paints in one of three ways: wrapped plain text by its own layout, rich text or unwrapped text
// with line breaks by `QLabel`, and a single plain line by `drawFittedText`, which may shrink it.
void Label::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    m_backdrop.paint(painter, rect());
    if ((m_wrapping || wordWrap()) && textFormat() == Qt::PlainText) {
        // `heightForWidth` leaves `margin()` out for a label with its own wrapping, so painting
        // must leave it out too, or the text would outgrow the height it was given.
        const int inset = m_wrapping ? 0 : std::max(margin(), 0);
        const QRectF room = contentsRect().adjusted(inset, inset, -inset, -inset);
        QTextLayout layout;
        const double height = layOut(layout, room.width());
        // The lines are placed across the room by the layout itself.
        const Qt::Alignment vertical = alignment() & Qt::AlignVertical_Mask;
        painter.setPen(textColor());
        // The size given is as wide as the room, so the alignment acts on the vertical axis alone.
        layout.draw(&painter, alignedIn(room, {room.width(), height}, Qt::AlignLeft | vertical).topLeft());
        return;
    }
    if (wordWrap() || textFormat() != Qt::PlainText || text().contains('\n')) {
        // `QLabel` opens a painter of its own, and a widget takes one active painter at a time.
        painter.end();
        return QLabel::paintEvent(event);
    }
    painter.setPen(textColor());
    drawFittedText(painter, contentsRect(), alignment(), text(), m_minimumScale);
}

ImageView::ImageView(QWidget* parent, const QImage& image, ContentMode mode)
    : View(parent), m_image(image), m_mode(mode)
{
}

void ImageView::setImage(const QImage& image)
{
    m_image = image;
    // `paintEvent` recognises a reusable copy by its size alone, so without this a new image of
    // equal size would show the old picture.
    m_scaled = {};
    updateGeometry();
    update();
}

void ImageView::setContentMode(ContentMode mode)
{
    m_mode = mode;
    update();
}

QRectF ImageView::imageRect() const
{
    return contentRect(m_image.deviceIndependentSize(), contentsRect(), m_mode);
}

QSize ImageView::sizeHint() const
{
    return m_image.deviceIndependentSize().toSize();
}

namespace {

/// The picture in a frame of its own edge pixels. A brush repeats its texture, so smooth sampling at an edge would
/// otherwise blend in the far side, a faint line along the picture.
QImage withClampedEdges(const QImage& picture)
{
    const int width = picture.width();
    const int height = picture.height();
    // One pixel is added on each side: a picture of 3 by 2 becomes 5 by 4.
    QImage framed(width + 2, height + 2, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&framed);
    // The new image's memory is not initialised. Source mode overwrites it, whereas normal
    // blending would mix it into translucent pixels.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRect(1, 1, width, height), picture);
    for (const auto& [to, from] : {std::pair{QRect(1, 0, width, 1), QRect(1, 1, width, 1)},
                                   {QRect(1, height + 1, width, 1), QRect(1, height, width, 1)}})
        painter.drawImage(to, framed.copy(from));
    // The columns come after the rows and span the full height, so they also fill the four corners
    // from the row ends just drawn.
    for (const auto& [to, from] : {std::pair{QRect(0, 0, 1, height + 2), QRect(1, 0, 1, height + 2)},
                                   {QRect(width + 1, 0, 1, height + 2), QRect(width, 0, 1, height + 2)}})
        painter.drawImage(to, framed.copy(from));
    return framed;
}

} // namespace

// Paints in three layers: the fill, the image, and last the border, so that the image cannot cover
// it.
void ImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Backdrop layer{backdrop().fill, backdrop().cornerRadius};
    layer.paint(painter, rect());

    const QRectF target = imageRect();
    // Scaling is done in device pixels. At a ratio of 2, a target of 100 by 50 needs a copy of 200
    // by 100.
    const QSize pixels = (target.size() * devicePixelRatio()).toSize();
    if (!m_image.isNull() && !pixels.isEmpty()) {
        // Only reductions are kept: an enlargement is cheap to draw and could be huge.
        if (pixels.width() >= m_image.width())
            m_scaled = m_image;
        else if (m_scaled.size() != pixels)
            m_scaled = m_image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (layer.cornerRadius > 0) {
            // A brush gets antialiased corners, which a clip path does not.
            if (m_textureKey != m_scaled.cacheKey()) {
                m_texture = withClampedEdges(m_scaled);
                m_texture.setDevicePixelRatio(1);
                m_textureKey = m_scaled.cacheKey();
            }
            layer.fill = QBrush(m_texture);
            // The steps apply to the texture from last to first. Shifting by one pixel puts the
            // added frame outside, so texture pixel (1, 1) lands on the target's top left corner;
            // then the picture is stretched to the target's size.
            layer.fill.setTransform(QTransform::fromTranslate(target.x(), target.y())
                                        .scale(target.width() / m_scaled.width(), target.height() / m_scaled.height())
                                        .translate(-1, -1));
            // An image may reach beyond the view. Cutting it to the view first rounds the corners
            // that are seen.
            layer.paint(painter, target & QRectF(rect()));
        } else if (m_scaled.size() == pixels) {
            // On whole pixels it is copied; a fraction off, it would be resampled, slowly and blurred.
            const double ratio = devicePixelRatio();
            // The corner is rounded in device pixels and turned back into points: at a ratio of 2,
            // a left edge of 10.3 becomes 20.6, then 21, and is drawn at 10.5.
            painter.drawImage(QRectF(QPointF((target.topLeft() * ratio).toPoint()) / ratio, QSizeF(pixels) / ratio),
                              m_scaled);
        } else {
            painter.drawImage(target, m_scaled);
        }
    }

    layer = backdrop();
    layer.fill = {};
    layer.paint(painter, rect());
}

Spinner::Spinner(QWidget* parent, const QColor& color, int size) : QWidget(parent), m_color(color)
{
    setFixedSize(size, size);
}

void Spinner::showEvent(QShowEvent*)
{
    // Eight steps of 100 ms make a full turn in 0.8 seconds.
    m_timer.startRepeating(100ms, [this] {
        m_phase = (m_phase + 1) % kSpinnerSpokes;
        update();
    });
}

void Spinner::hideEvent(QHideEvent*)
{
    m_timer.stop();
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(QRectF(rect()).center());
    // The last spoke drawn, the strongest, ends up at this angle after a full round. At phase 2
    // that is 90 degrees, pointing right.
    painter.rotate(360.0 * m_phase / kSpinnerSpokes);
    const double radius = width() / 2.0;
    for (int spoke = 1; spoke <= kSpinnerSpokes; ++spoke) {
        painter.rotate(360.0 / kSpinnerSpokes);
        // Opacity climbs from about 0.26 for the first spoke to 1 for the eighth, which makes the
        // fading tail.
        const QColor color = withAlpha(m_color, 0.15 + 0.85 * spoke / kSpinnerSpokes);
        painter.setPen(QPen(color, radius * 0.22, Qt::SolidLine, Qt::RoundCap));
        // With its round cap a spoke ends at 0.86 + 0.11 = 0.97 of the radius, just inside the
        // widget.
        painter.drawLine(QPointF(0, -radius * 0.48), QPointF(0, -radius * 0.86));
    }
}

QVBoxLayout* makeColumn(QWidget* parent, int spacing, const QMargins& margins)
{
    return makeLayout<QVBoxLayout>(parent, spacing, margins);
}

QHBoxLayout* makeRow(QWidget* parent, int spacing, const QMargins& margins)
{
    return makeLayout<QHBoxLayout>(parent, spacing, margins);
}

View* makeHairline(QWidget* parent, Qt::Orientation orientation, const QColor& color)
{
    auto* line = new View(parent, {color});
    if (orientation == Qt::Horizontal)
        line->setFixedHeight(1);
    else
        line->setFixedWidth(1);
    return line;
}

void setOpacity(QWidget* widget, double opacity)
{
    // At full opacity the effect is removed, so the widget is painted directly again and not
    // through an offscreen picture.
    if (opacity >= 1)
        return widget->setGraphicsEffect(nullptr);
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    // An existing opacity effect is reused from one step of a fade to the next. An effect of
    // another kind is replaced, and Qt deletes it.
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

void fillParent(QWidget* child)
{
    // The filler uses the parent without checking it, so a child without one has to be turned away
    // here.
    if (!child->parentWidget())
        return qWarning("Error! `superview` was nil – call `addSubview(view: UIView)`");
    new ParentFiller(child);
    // The filler reacts to later resizes only, so the first size is set by hand.
    child->setGeometry(child->parentWidget()->rect());
    child->show();
}

void discard(QWidget* widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->deleteLater();
}

// Left is tested before right and top before bottom, so the former wins if both are given. A size
// larger than the room is not shrunk: when centred, it sticks out equally on both sides.
QRectF alignedIn(const QRectF& room, QSizeF size, Qt::Alignment alignment)
{
    const double x = alignment & Qt::AlignLeft    ? room.left()
                     : alignment & Qt::AlignRight ? room.right() - size.width()
                                                  : room.center().x() - size.width() / 2;
    const double y = alignment & Qt::AlignTop      ? room.top()
                     : alignment & Qt::AlignBottom ? room.bottom() - size.height()
                                                   : room.center().y() - size.height() / 2;
    return {{x, y}, size};
}

void drawFittedText(QPainter& painter, const QRectF& rect, Qt::Alignment alignment, const QString& text,
                    double minimumScale)
{
    // Qt's own size hints round down, and must not cost a label its last letters.
    const double room = rect.width() + 1;
    QFont font = painter.font();
    const double smallest = font.pixelSize() * minimumScale;
    // Shrinks by whole pixels. At 20 pixels and a scale of 0.5 it can go down to 10; at a scale of
    // 1 it does not shrink. The font must be sized in pixels: one sized in points reports -1 here
    // and skips the loop.
    while (font.pixelSize() - 1 >= std::max(smallest, 1.0) && QFontMetricsF(font).horizontalAdvance(text) > room)
        font.setPixelSize(font.pixelSize() - 1);
    painter.save();
    painter.setFont(font);
    // Clipping is off because the text may be up to one point wider than `rect`.
    painter.drawText(rect, int(alignment) | Qt::TextDontClip,
                     QFontMetricsF(font).elidedText(text, Qt::ElideRight, room));
    painter.restore();
}

void drawShadow(QPainter& painter, const QRectF& rect, double cornerRadius, const QColor& color, int reach)
{
    // Each ring is one point wide and lies right outside the one before, so they do not add up.
    // The corner radius grows along to keep them parallel. With a reach of 4, the strength falls
    // from 0.38 of the colour's alpha in the first ring to 0.008 in the last; a reach of 0 draws
    // nothing.
    for (int ring = 1; ring <= reach; ++ring) {
        const double fading = 1 - (ring - 0.5) / reach;
        const Backdrop outline{{}, cornerRadius + ring, withAlpha(color, color.alphaF() * fading * fading / 2), 1};
        outline.paint(painter, rect.adjusted(-ring, -ring, ring, ring));
    }
}

void drawDroppedShadow(QPainter& painter, const QRectF& rect, QPointF offset, double cornerRadius, const QColor& color,
                       int reach)
{
    const QRectF frame = rect.translated(offset);
    // Half the alpha is what the rings start from at the edge, so inside and edge join without a
    // visible step.
    Backdrop{withAlpha(color, color.alphaF() / 2), cornerRadius}.paint(painter, frame);
    drawShadow(painter, frame, cornerRadius, color, reach);
}

// The place is worked out once from the target's geometry, so the target must already lie where it
// will stay. The caller gets the badge, which the target's parent owns.
Label* showBadge(QWidget* target, const QString& text)
{
    const BadgeLook& look = Theme::current().badge;
    auto* badge = new Label(target->parentWidget(), text, systemFont(look.fontSize, QFont::Bold), look.textColor,
                            Qt::AlignCenter);
    badge->setObjectName(target->objectName() + "_badge");
    badge->setContentsMargins(look.contentInsets);
    QSize size = look.updateIndicatorSize;
    if (!text.isEmpty()) {
        const QSize content =
            QSize(textWidth(text, badge->font()), QFontMetrics(badge->font()).height()).grownBy(look.contentInsets);
        // At least as wide as high: a digit of 10 by 18 gets 18 by 18, a circle, while 26 by 18
        // stays a pill.
        size = content.expandedTo({content.height(), content.height()});
    }
    badge->setBackdrop({look.background, size.height() / 2.0});
    badge->resize(size);
    // `QRect::topRight` lies one point short of the true edge, which the added point makes up for.
    // Taking off the badge's own centre puts its middle on the corner.
    badge->move(target->geometry().topRight() + QPoint(1, 0) + look.centerOffset - badge->rect().center());
    badge->show();
    return badge;
}
