#pragma once

#include <QColor>
#include <QImage>
#include <QSizeF>

/// The picture of that name, drawn at the screen's scale; a null image for an unknown name. It is either
/// resources/images/<name>.svg, or a row of the icon table (resources/images/*.json):
///
///     "name": {"glyph": "arrow_back", "size": 24, "color": "#222222"}
///     "name": {"glyph": "close", "size": 24, "color": "#FFFFFF", "disc": "#00CC8F"}   on a filled circle
///     "name": {"sameAs": "other name"}
///
/// Glyphs are those of the Material Icons font. A `size` in points replaces the picture's own.
QImage imageNamed(const QString& name, const QSizeF& size = {});

/// One glyph of the icon font, `size` points square; a null image when the font lacks it.
QImage glyphImage(const QString& glyph, double size, const QColor& color);

/// A transparent image of that size in points, at the screen's scale.
QImage blankImage(const QSizeF& size);

/// A rectangle of one colour, at the screen's scale.
QImage colorImage(const QColor& color, const QSizeF& size, double cornerRadius = 0);

/// The image's shape in another colour.
QImage tinted(const QImage& image, const QColor& color);

enum class ContentMode { center, fill, aspectFit, aspectFill };

/// Where content of that size lies when it is centred in `bounds`.
QRectF contentRect(const QSizeF& content, const QRectF& bounds, ContentMode mode);
