#pragma once

#include "Platform/Core/DeviceProfile.h"
#include "Platform/UI/Theme.h"

#include <QImage>
#include <QPolygonF>

/// How a fraction of a star is shown.
enum class StarRounding { full, half, precise };

/// How a filled or an empty star looks.
struct StarLook {
    QColor color;
    QColor borderColor = color;
    double borderWidth = 1.0 / DeviceProfile::screenScale();
    /// Takes the place of the drawn outline.
    QImage image;
};

struct StarRatingSettings {
    StarLook filled{QColor::fromRgbF(1, 0.78F, 0.39F)};
    StarLook empty{QColor::fromRgbF(0.85F, 0.85F, 0.85F)};
    StarRounding fillMode = StarRounding::full;
    int totalStars = 5;
    double starSize = 22;
    double starMargin = 16;
    /// The outline, in a box of 100 by 100.
    QPolygonF starPoints{QList<QPointF>{{49.5, 0},
                                        {60.5, 35},
                                        {99, 35},
                                        {67.5, 58},
                                        {78.5, 92},
                                        {49.5, 71},
                                        {20.5, 92},
                                        {31.5, 58},
                                        {0, 35},
                                        {38.5, 35}}};
    QColor textColor{127, 127, 127};
    QFont textFont = systemFont(13);
    double textMargin = 5;
    /// The least that a touch or a key can give.
    double lowestTouchRating = 1;
    bool followsTouch = true;
};

/// The rating as the stars show it: rounded by the fill mode, and within their number.
double displayedRating(double rating, const StarRatingSettings& settings);

/// The rating of a touch that far from the leading edge. A star counts once the touch is 5% into it.
double touchRating(double offset, const StarRatingSettings& settings);

QSizeF starRowSize(const StarRatingSettings& settings);

/// Paints the row at the painter's origin. From right to left, the stars fill from the right.
void paintStarRow(QPainter& painter, double rating, const StarRatingSettings& settings, bool isRightToLeft);

/// "Rating" in the first of these languages, such as "pt-BR" or "zh_CN", that has a word for it.
QString ratingWord(const QStringList& preferredLanguages);
