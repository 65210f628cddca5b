#pragma once

#include "support/Printers.h"

#include <QImage>
#include <gmock/gmock.h>

class QWidget;

QImage solidPicture(QSize size, const QColor& color);

/// Red at the top left, green at the top right, blue at the bottom left, yellow at the bottom right.
QImage quadrantPicture(QSize size);

/// Opaque random pixels, the same for the same seed.
QImage noisePicture(QSize size, quint32 seed = 1);

/// An orange ellipse on a pale, softly graded backdrop: a photo that is easy to cut out.
/// Without `subject` the ellipse fills the middle three fifths.
QImage subjectPhoto(QSize size, QRect subject = {});
/// The true mask of that photo: white on black, opaque.
QImage subjectMask(QSize size, QRect subject = {});
inline const QColor kSubjectColor(230, 110, 30);

/// A picture with nothing on it, as an upload brings it: through a JPEG.
enum class Blank { white, gray, faintGrain, coarseGrain, ramp };
QImage blankUpload(QSize size, Blank kind);

/// A JPEG of the pixels as they are, marked with an EXIF orientation (6 means: turn it clockwise to view it).
QByteArray jpegWithOrientation(const QImage& stored, quint8 orientation);

/// A small, whole JPEG whose header declares `size`, as a hostile client would send.
QByteArray jpegDeclaring(QSize size);

/// The picture as a file of a format that photos come in: "jpeg", "png", "webp", "bmp", a run-length "bmp-rle", "gif"
/// or "tiff". With a valid `declared`, the header declares that size over the same data. The GIF has at most 256
/// colours; the TIFF, compressed, has its directory before its pixels, as cameras write it.
QByteArray pictureFile(const QImage& picture, const QByteArray& format, QSize declared = {});

/// The largest difference in any channel, alpha included, of the premultiplied pixels. 256 when the sizes differ.
int largestDifference(const QImage& first, const QImage& second);

/// Intersection over union of what is brighter than mid-grey in two masks of one size.
double maskOverlap(const QImage& first, const QImage& second);

/// The mean x, in points, of a widget's pixels in the ink's colour: where its text stands. Pixels that differ from the
/// ink by 0xBF or more in a channel count for nothing, those between by how close they come.
double inkCentre(QWidget* widget, const QColor& ink);

/// `EXPECT_THAT(image.pixelColor(x, y), IsColor(Qt::red, 2))`: every channel is within the tolerance.
testing::Matcher<QColor> IsColor(const QColor& expected, int tolerance = 0);

/// `EXPECT_THAT(image, LooksLike(other, 2))`: the size is the same and `largestDifference` is within the tolerance.
testing::Matcher<QImage> LooksLike(const QImage& expected, int tolerance = 0);
