#pragma once

#include <QImage>

/// Finds the rectangle to which a cut-out is cropped.
namespace QFCutImageAlpha {

/// The box (see `QFAdjustAlpha`) of the pixels whose premultiplied *red* is 6 or more, or a null rectangle.
/// That suits a grey mask. For a colour cut-out pass its `grayImageOfAlpha`, or its dark, green and blue parts are
/// lost.
QRect visibleBox(const QImage& image);
/// The same for a cut-out that is cropped to it, which logs the box as "yy x=… y=… w=… h=…".
QRect getProperImage(const QImage& image);

/// Whether any pixel is at least half opaque. A cut-out that is nowhere so holds no subject, only faint traces, and a
/// picture without an alpha channel is opaque throughout.
bool showsAnything(const QImage& image);

/// An opaque grey picture whose level is the image's alpha.
QImage grayImageOfAlpha(const QImage& image);

} // namespace QFCutImageAlpha
