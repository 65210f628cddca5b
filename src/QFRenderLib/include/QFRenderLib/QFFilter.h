#pragma once

#include <QImage>
#include <QVariantMap>

/// A named picture filter and its parameters. No pixel is touched until `outputImage` is asked for.
///
/// Numbers are `float` or `double`, points `QPointF`, vectors `QVector4D`, extents `QRectF` and colours `QColor`.
/// An input picture is a `QImage` or another `QFFilter`, which makes a chain. A parameter left out has its default.
struct QFFilter {
    QString name;
    QVariantMap parameters;

    /// Null for an unknown name, a missing input, or a generator that was not cropped.
    QImage outputImage() const;
};
