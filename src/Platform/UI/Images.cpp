/*
 * Draws the application's named pictures and offers helpers for plain, tinted and fitted images.
 * imageNamed() keeps each result by name and size; a new one comes from render(), which prefers an
 * SVG resource and otherwise follows a table row to another name or to a glyph, with or without a
 * disc. Sizes are in points, and blankImage() turns them into pixels for the screen.
 */
#include "Platform/UI/Images.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/Strings.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

namespace {

constexpr double kGlyphShareOfDisc = 0.64;

QImage renderSvg(const QString& path, const QSizeF& size)
{
    QSvgRenderer svg(path);
    QImage image = blankImage(size.isValid() ? size : QSizeF(svg.defaultSize()));
    QPainter painter(&image);
    svg.render(&painter, QRectF({}, image.deviceIndependentSize()));
    return image;
}

QImage renderIcon(const QJsonObject& row, const QSizeF& size)
{
    // Icons are square, so 40 by 24 gives a side of 24. On a disc of 50 the glyph measures 32.
    const double side = size.isValid() ? std::min(size.width(), size.height()) : row["size"].toDouble(24);
    const bool hasDisc = row.contains("disc");
    const QImage glyph = glyphImage(row["glyph"].toString(), hasDisc ? side * kGlyphShareOfDisc : side,
                                    QColor(row["color"].toString("#222222")));
    if (!hasDisc || glyph.isNull())
        return glyph;

    // A corner radius of half the side makes the square a circle.
    QImage disc = colorImage(QColor(row["disc"].toString()), {side, side}, side / 2);
    QPainter painter(&disc);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(contentRect(glyph.deviceIndependentSize(), {0, 0, side, side}, ContentMode::center), glyph);
    return disc;
}

QImage render(const QString& name, const QSizeF& size)
{
    if (const QString path = ":/images/" + name + ".svg"; QFile::exists(path))
        return renderSvg(path, size);
    static const QJsonObject table = mergedResourceTable(":/images");
    const QJsonObject row = table[name].toObject();
    // The other name may be an SVG or a row of its own. Such references must not form a circle, or
    // the calls would not end.
    if (row.contains("sameAs"))
        return render(row["sameAs"].toString(), size);
    return row.isEmpty() ? QImage() : renderIcon(row, size);
}

} // namespace

QImage imageNamed(const QString& name, const QSizeF& size)
{
    static QHash<QString, QImage> cache;
    const QString key = QString("%1 %2 %3").arg(name).arg(size.width()).arg(size.height());
    // A null image is kept as well, so an unknown name is looked up once per size.
    if (!cache.contains(key))
        cache[key] = render(name, size);
    return cache[key];
}

QImage glyphImage(const QString& glyph, double size, const QColor& color)
{
    // The font turns a glyph's name into one square ligature; anything else stays a row of letters.
    constexpr int em = 96;
    QFont font("Material Icons");
    font.setPixelSize(em);
    font.setHintingPreference(QFont::PreferNoHinting);
    // A name that the font does not know, or a missing font, gives another width and so a null
    // image instead of spelled-out letters.
    if (qRound(QFontMetricsF(font).horizontalAdvance(glyph)) != em)
        return {};

    QPainterPath outline;
    // Overlapping parts of an outline stay filled; the default rule would cut holes where they
    // cross.
    outline.setFillRule(Qt::WindingFill);
    outline.addText(0, em, font, glyph);
    QImage image = blankImage({size, size});
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline is laid out in a square of 96 with its baseline at the bottom edge; for a size
    // of 24 it shrinks to a quarter.
    painter.scale(size / em, size / em);
    painter.fillPath(outline, color);
    return image;
}

QImage blankImage(const QSizeF& size)
{
    const int scale = DeviceProfile::screenScale();
    // At a screen scale of 2, 24 by 24 points become 48 by 48 pixels. An empty size gives a null
    // image.
    QImage image((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    return image;
}

QImage colorImage(const QColor& color, const QSizeF& size, double cornerRadius)
{
    QImage image = blankImage(size);
    if (image.isNull())
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF({}, size), cornerRadius, cornerRadius);
    return image;
}

QImage tinted(const QImage& image, const QColor& color)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return result;
    QPainter painter(&result);
    // Keeps the transparency of the image and replaces its colours.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), color);
    return result;
}

// Content of 200 by 100 in bounds of 100 by 100 becomes 100 by 50 at y = 25 with aspectFit. When
// it has to cover the bounds, it stays 200 by 100 and starts at x = -50, so the result may reach
// beyond them.
QRectF contentRect(const QSizeF& content, const QRectF& bounds, ContentMode mode)
{
    if (mode == ContentMode::fill)
        return bounds;
    QRectF rect({}, content);
    if (mode != ContentMode::center)
        rect.setSize(content.scaled(bounds.size(), mode == ContentMode::aspectFit ? Qt::KeepAspectRatio
                                                                                  : Qt::KeepAspectRatioByExpanding));
    rect.moveCenter(bounds.center());
    return rect;
}
