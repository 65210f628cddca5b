#include "Platform/Core/DatePattern.h"

#include <QRegularExpression>

namespace {

/// Qt's spelling of one field: a run of the same letter.
QString qtField(const QString& field, const QString& zone)
{
    const qsizetype width = field.size();
    switch (field.front().toLatin1()) {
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

QString qtFormat(const QString& pattern, const QString& zone)
{
    static const QRegularExpression pieces(R"('[^']*'|([A-Za-z])\1*|.)",
                                           QRegularExpression::DotMatchesEverythingOption);
    QString format;
    for (const QRegularExpressionMatch& piece : pieces.globalMatch(pattern))
        format += piece.hasCaptured(1) ? qtField(piece.captured(), zone) : piece.captured();
    return format;
}

} // namespace

QString DatePattern::format(const QDateTime& moment, const QString& pattern)
{
    const QDateTime local = moment.toLocalTime();
    const int offset = local.offsetFromUtc();
    const QString zone = (offset < 0 ? '-' : '+') + QTime(0, 0).addSecs(std::abs(offset)).toString("HHmm");
    return local.toString(qtFormat(pattern, zone));
}

std::optional<QDateTime> DatePattern::parse(const QString& text, const QString& pattern)
{
    const QDateTime moment = QDateTime::fromString(text, qtFormat(pattern, "t"));
    return moment.isValid() ? std::optional(moment) : std::nullopt;
}
