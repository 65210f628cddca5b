#pragma once

#include <QHash>
#include <QRectF>

#include <optional>

class QObject;

/// The layers' places as they were last set, and the part of that composition which is shown now. Each shape that
/// the composition takes is derived from these, never from the shape before, so that coming back to a shape brings
/// back the places that the layers had at it, whatever shapes lay between.
///
/// Places are kept in the points of the composition as it was shown when the arrangement began; the background's
/// part is in its own pixels.
class Arrangement {
public:
    Arrangement() = default;
    /// Begins with a composition shown at `size`, whose background is `pixels` large, shown whole.
    Arrangement(const QSizeF& size, const QSizeF& pixels);

    bool isEmpty() const { return m_size.isEmpty(); }

    /// A layer has been put at `frame` where the composition is shown at `shown`.
    void place(const QObject* layer, const QRectF& frame, const QSizeF& shown);
    void forget(const QObject* layer);
    /// Where a layer goes while the composition is shown at `shown`; none for a layer that was never placed.
    std::optional<QRectF> frameOf(const QObject* layer, const QSizeF& shown) const;

    /// The composition takes another shape: the largest of it about the middle of what it was last cut to, or of
    /// the background that it was last given. Returns the background's part to show, in its pixels.
    QRectF reshape(const QSizeF& shape);
    /// The composition shown from a background of `shownPixels` is cut to `pixels` of it, and becomes a background of
    /// `newPixels`, from which later shapes are taken.
    void cut(const QRectF& pixels, const QSizeF& shownPixels, const QSizeF& newPixels);
    /// A background of `pixels` shows what the composition shows now, and later shapes are taken from it.
    void takeBackground(const QSizeF& pixels);

private:
    QSizeF m_size;
    QHash<const QObject*, QRectF> m_frames;
    /// What is shown now, and what shapes are taken from, in the places' points.
    QRectF m_region;
    QRectF m_base;
    /// What the background's base is, in its pixels.
    QRectF m_backgroundBase;
};
