/*
 * Turns a rating into stars and a touch into a rating. Each function gets what it needs from the
 * settings passed to it and keeps no state. Rounding goes through `displayedRating` for painting
 * and for touches alike, so a touch yields a value that the stars can show exactly, unless the
 * lowest touch rating lifts it.
 */
#include "mattecraft/Widgets/StarRating.h"

#include "Platform/UI/Images.h"

#include <QHash>
#include <QPainter>

#include <cmath>

namespace {

/// How far apart the ratings are that the mode can show; 0 for no limit.
double fillStep(StarRounding mode)
{
    if (mode == StarRounding::precise)
        return 0;
    return mode == StarRounding::half ? 0.5 : 1;
}

QPolygonF starPath(const StarRatingSettings& settings, double lineWidth)
{
    // Must match the box in which `starPoints` is given. With a star of 22 and a line of 1, the
    // inset is 1 + 1 = 2 and the scale (22 - 4) / 100 = 0.18.
    constexpr double kOutlineBox = 100;
    // Keeps the stroke's pointed corners inside the square.
    const double inset = lineWidth + std::ceil(lineWidth * 0.3);
    const double scale = (settings.starSize - 2 * inset) / kOutlineBox;
    return QTransform(scale, 0, 0, scale, inset, inset).map(settings.starPoints);
}

void paintStar(QPainter& painter, const QRectF& square, const StarLook& look, const StarRatingSettings& settings)
{
    if (!look.image.isNull())
        return painter.drawImage(contentRect(look.image.size(), square, ContentMode::aspectFit), look.image);
    painter.setBrush(look.color);
    // A `QPen` of width 0 would still draw a hairline, so no border needs `NoPen`.
    painter.setPen(look.borderWidth > 0 ? QPen(look.borderColor, look.borderWidth) : QPen(Qt::NoPen));
    painter.drawPolygon(starPath(settings, look.borderWidth).translated(square.topLeft()));
}

} // namespace

double displayedRating(double rating, const StarRatingSettings& settings)
{
    const double step = fillStep(settings.fillMode);
    // In half steps, 3.4 / 0.5 = 6.8 rounds to 7, which gives 3.5. A step of 0 must not reach the
    // division.
    const double rounded = step > 0 ? std::round(rating / step) * step : rating;
    // Unlike `std::clamp`, this order also stands a negative number of stars, and gives 0.
    return std::max(0.0, std::min<double>(rounded, settings.totalStars));
}

double touchRating(double offset, const StarRatingSettings& settings)
{
    constexpr double kThreshold = 0.05;
    const double pitch = settings.starSize + settings.starMargin;
    const double starsPassed = std::floor(offset / pitch);
    // The gap after a star counts as that whole star. With a size of 22 and a margin of 16, an
    // offset of 30 gives 0 + min(30 / 22, 1) = 1.
    const double raw = offset < 0 ? 0 : starsPassed + std::min((offset - starsPassed * pitch) / settings.starSize, 1.0);
    // Lifts the value so that rounding goes up from 5% into a step's star: for whole stars the
    // bias is 0.45, so an offset of 40 gives 1.09 + 0.45 = 1.54, shown as 2. The precise mode gets
    // no bias.
    const double bias = std::max(fillStep(settings.fillMode) / 2 - kThreshold, 0.0);
    return std::max(displayedRating(raw + bias, settings), settings.lowestTouchRating);
}

QSizeF starRowSize(const StarRatingSettings& settings)
{
    // Without stars the formula below would give minus one margin.
    if (settings.totalStars <= 0)
        return {0, 0};
    return {settings.totalStars * (settings.starSize + settings.starMargin) - settings.starMargin, settings.starSize};
}

void paintStarRow(QPainter& painter, double rating, const StarRatingSettings& settings, bool isRightToLeft)
{
    const double shown = displayedRating(rating, settings);
    const double size = settings.starSize;
    for (int star = 0; star < settings.totalStars; ++star) {
        const int place = isRightToLeft ? settings.totalStars - 1 - star : star;
        const QRectF square(place * (size + settings.starMargin), 0, size, size);
        // A rating of 3.5 leaves the fourth star, index 3, with half its width unfilled, the
        // earlier ones with 0 and the last with all of it.
        const double unfilled = size * (1 - std::clamp(shown - star, 0.0, 1.0));
        painter.save();
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        if (unfilled > 0)
            paintStar(painter, square, settings.empty, settings);
        if (unfilled < size) {
            // Only the clip shrinks; the star is still painted in its full square, so it is cut
            // off and not squeezed. `restore` drops the clip before the next star.
            painter.setClipRect(isRightToLeft ? square.adjusted(unfilled, 0, 0, 0)
                                              : square.adjusted(0, 0, -unfilled, 0));
            paintStar(painter, square, settings.filled, settings);
        }
        painter.restore();
    }
}

QString ratingWord(const QStringList& preferredLanguages)
{
    static const QHash<QString, QString> ratingWords{
        {"ar", "تصنيف"},     {"bg", "Рейтинг"},    {"cs", "Hodnocení"},  {"cy", "Sgôr"},    {"da", "Rating"},
        {"de", "Bewertung"}, {"el", "Βαθμολογία"}, {"en", "Rating"},     {"es", "Valorar"}, {"et", "Reiting"},
        {"fi", "Luokitus"},  {"fr", "De note"},    {"he", "דירוג"},      {"hi", "रेटिंग"},    {"hr", "Ocjena"},
        {"hu", "Értékelés"}, {"id", "Peringkat"},  {"it", "Voto"},       {"ko", "등급"},    {"lt", "Reitingas"},
        {"lv", "Vērtējums"}, {"nl", "Rating"},     {"no", "Vurdering"},  {"pl", "Ocena"},   {"pt", "Classificação"},
        {"ro", "Evaluare"},  {"ru", "Рейтинг"},    {"sk", "Hodnotenie"}, {"sl", "Ocena"},   {"sr", "Рејтинг"},
        {"sw", "Rating"},    {"th", "การจัดอันดับ"},  {"tr", "Oy verin"},   {"uk", "Рейтинг"}, {"vi", "Đánh giá"},
        {"zh", "评分"},
    };
    for (const QString& language : preferredLanguages) {
        // Keeps the part before the first separator: "pt-BR" gives "pt", and a code without one
        // stays whole.
        const QString code = language.section(language.contains('-') ? '-' : '_', 0, 0);
        if (ratingWords.contains(code))
            return ratingWords[code];
    }
    return ratingWords["en"];
}
