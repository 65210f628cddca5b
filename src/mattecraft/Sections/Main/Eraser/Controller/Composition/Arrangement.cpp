/*
 * Remembers layer frames in one fixed coordinate system and tracks which region of it is on show,
 * so changing the shape moves the region and leaves the stored frames alone.
 */
#include "mattecraft/Sections/Main/Eraser/Controller/Composition/Arrangement.h"

#include "mattecraft/Sections/Main/Eraser/Controller/Composition/EditorGeometry.h"

// `m_base` copies `m_region`, which relies on `m_region` being declared first.
Arrangement::Arrangement(const QSizeF& size, const QSizeF& pixels)
    : m_size(size), m_region({}, size), m_base(m_region), m_backgroundBase({}, pixels)
{
}

void Arrangement::place(const QObject* layer, const QRectF& frame, const QSizeF& shown)
{
    if (!isEmpty() && !shown.isEmpty())
        m_frames.insert(layer, EditorGeometry::frameInRegion(frame, m_region, shown));
}

void Arrangement::forget(const QObject* layer)
{
    // Layers are known by address only, so one that is destroyed should be forgotten before
    // another object can take its address.
    m_frames.remove(layer);
}

std::optional<QRectF> Arrangement::frameOf(const QObject* layer, const QSizeF& shown) const
{
    const auto found = m_frames.constFind(layer);
    if (found == m_frames.cend() || shown.isEmpty())
        return std::nullopt;
    return EditorGeometry::arrangedFrame(*found, m_region, shown);
}

QRectF Arrangement::reshape(const QSizeF& shape)
{
    // From 300 x 400 points over 600 x 800 pixels, a square shape shows 300 x 300 points and 600 x
    // 600 pixels.
    m_region = EditorGeometry::shapeWithin(m_base, shape);
    return EditorGeometry::shapeWithin(m_backgroundBase, shape);
}

void Arrangement::cut(const QRectF& pixels, const QSizeF& shownPixels, const QSizeF& newPixels)
{
    // The cut is measured from the shown region's corner, hence the shift.
    m_region = EditorGeometry::shownRect(pixels, shownPixels, m_region.size()).translated(m_region.topLeft());
    takeBackground(newPixels);
}

void Arrangement::takeBackground(const QSizeF& pixels)
{
    m_base = m_region;
    m_backgroundBase = {{}, pixels};
}
