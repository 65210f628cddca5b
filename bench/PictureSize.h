#pragma once

#include <QRect>

/// The side of the square pictures that the rows make: `--size N`, 2000 unless given.
int pictureSide();

inline QSize pictureSize()
{
    return {pictureSide(), pictureSide()};
}

/// A length on a picture 2000 pixels a side, on the one that the rows make, so that a row keeps its shape at every
/// size: its subject, its strokes and its layers cover the same share of the picture.
inline double scaled(double length)
{
    return length * pictureSide() / 2000;
}

inline QRect scaled(const QRect& rectangle)
{
    return {int(scaled(rectangle.x())), int(scaled(rectangle.y())), int(scaled(rectangle.width())),
            int(scaled(rectangle.height()))};
}
