#include "QFCommonConst/Conversions.h"

#include "Platform/Core/Clock.h"
#include "Platform/Core/DatePattern.h"
#include "Platform/Core/Json.h"

#include <QRegularExpression>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

template <typename Number>
QString withoutZeroFraction(Number number)
{
    if (std::fmod(number, 1) == 0)
        return QString::number(number, 'f', 0);
    std::array<char, 32> text{};
    std::to_chars(text.begin(), text.end(), number);
    return text.data();
}

} // namespace

QString clearZeroString(float number)
{
    return withoutZeroFraction(number);
}

QString clearZeroString(double number)
{
    return withoutZeroFraction(number);
}

bool isValidateEmail(const QString& text)
{
    static const QRegularExpression address(
        QRegularExpression::anchoredPattern(R"([A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,4})"));
    return address.match(text).hasMatch();
}

std::optional<QJsonObject> dictionaryWithJsonString(const QString& text)
{
    return Json::parseObject(text.toUtf8());
}

QString QFCurrentTimeToString()
{
    return DatePattern::format(Clock::now(), "yyyy-MM-dd_HH:mm:ss");
}

QString timeStampToString(double timeStamp, const QString& format)
{
    const QString text = DatePattern::format(QDateTime::fromMSecsSinceEpoch(std::llround(timeStamp * 1000)), format);
    std::puts(qUtf8Printable(text));
    return text;
}

void detail::warnOfBadIndex(const QString& array, qsizetype index, qsizetype count)
{
    std::printf("Warning! Array:%s object index:'%lld' out of bunds (0 , %lld)\n", qUtf8Printable(array), index, count);
}
