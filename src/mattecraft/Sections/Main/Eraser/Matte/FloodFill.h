#pragma once

#include <QColor>
#include <QImage>

/// A mask of the pixels that connect to the one at `point` (in pixels) sideways, upwards or downwards and lie within
/// `tolerance` of it in every channel: white there, clear elsewhere. A grey `color` lends the mask its alpha.
/// Null when the point lies outside the image or on a fully transparent pixel. The edge is hard, whatever `antiAlias`
/// says.
QImage similarRegionAt(const QImage& image, QPointF point, const QColor& color, int tolerance, bool antiAlias = true);
