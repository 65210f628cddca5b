#pragma once

#include "mattecraft/Utils/Routes/QFIDPhotoModel.h"

#include <QImage>

// The geometry and the pixels of an ID photo. Any thread may call these.

/// The size of the finished photo. A side that the standard leaves open is the photo's own.
QSizeF outputSize(const QFIDPhotoModel& standard, QSizeF photo);

/// The preview's size: the output's shape at the room's height, reduced until it is narrower than the room.
QSizeF photoAreaSize(QSizeF output, QSizeF room);

/// Where the subject starts out in the photo area: at the bottom centre, and as wide as it can be while it stays
/// lower than the area.
QRectF fittedSubjectFrame(QSize subject, QSizeF area);

/// The part of the cut-out that its grey mask marks; null when there is none.
QImage croppedToSubject(const QImage& cutout, const QImage& mask);

/// Draws the cut-out over the background, stretched to `frame` multiplied by the two factors.
QImage composeCutout(const QImage& cutout, QImage background, const QRectF& frame, double fx, double fy);
