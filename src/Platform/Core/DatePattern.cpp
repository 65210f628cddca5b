#include "Platform/Core/DatePattern.h"

#include <QRegularExpression>

namespace {

/// Qt's spelling of one field: a run of the same letter. Qt has no week-based year, so that comes as quoted text,
/// and is read as the calendar year.
QString qtField(const QString& field, const QString& zone, std::optional<int> weekYear)
{
    const qsizetype width = field.size();
    switch (field.front().toLatin1()) {
    case 'Y':
        if (weekYear) {
            const int year = width == 2 ? *weekYear % 100 : *weekYear;
            return '\'' + QString::number(year).rightJustified(width, '0') + '\'';
        }
        [[fallthrough]];
    case 'y':
        return width == 2 ? "yy" : "yyyy";
    case 'E':
        return width < 4 ? "ddd" : "dddd";
    case 'a':
        return "AP";
    case 'S':
        return "zzz";
    case 'Z':
        return zone;
    case 'd':
    case 'H':
    case 'h':
    case 'm':
    case 's':
        // A longer run only pads the number.
        return width <= 2 ? field : QString(width - 2, '0') + field.left(2);
    default:
        return field;
    }
}

QString qtFormat(const QString& pattern, const QString& zone, std::optional<int> weekYear = std::nullopt)
{
    static const QRegularExpression pieces(R"('[^']*'|([A-Za-z])\1*|.)",
                                           QRegularExpression::DotMatchesEverythingOption);
    QString format;
    for (const QRegularExpressionMatch& piece : pieces.globalMatch(pattern))
        format += piece.hasCaptured(1) ? qtField(piece.captured(), zone, weekYear) : piece.captured();
    return format;
}

} // namespace

QString DatePattern::format(const QDateTime& moment, const QString& pattern)
{
    const QDateTime local = moment.toLocalTime();
    const int offset = local.offsetFromUtc();
    const QString zone = (offset < 0 ? '-' : '+') + QTime(0, 0).addSecs(std::abs(offset)).toString("HHmm");
    int weekYear = 0;
    local.date().weekNumber(&weekYear);
    return local.toString(qtFormat(pattern, zone, weekYear));
}

std::optional<QDateTime> DatePattern::parse(const QString& text, const QString& pattern)
{
    const QDateTime moment = QDateTime::fromString(text, qtFormat(pattern, "t"));
    return moment.isValid() ? std::optional(moment) : std::nullopt;
}
