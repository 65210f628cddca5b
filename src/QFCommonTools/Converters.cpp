#include "QFCommonTools/Converters.h"

#include "Platform/Core/Clock.h"
#include "Platform/Core/DatePattern.h"

#include <cmath>

namespace QFCommonTools {

namespace {

constexpr double kMillisecondsPerSecond = 1000;

bool isWritable(const QJsonValue& value)
{
    const auto areWritable = [](const auto& values) { return std::all_of(values.begin(), values.end(), isWritable); };
    return std::isfinite(value.toDouble()) && areWritable(value.toArray()) && areWritable(value.toObject());
}

} // namespace

std::optional<QJsonObject> jsonToDic(const QString& json)
{
    return Json::parseObject(json.toUtf8());
}

std::optional<QString> dicToJson(const QJsonObject& dic)
{
    return isWritable(dic) ? std::optional<QString>(Json::serialize(dic).replace('/', "\\/")) : std::nullopt;
}

QString currentTimeToString(const QString& format)
{
    return DatePattern::format(Clock::now(), format);
}

QDateTime timeStringForDate(const QString& time, const QString& format)
{
    return DatePattern::parse(time, format).value_or(Clock::now());
}

double timeStringForTime(const QString& time, const QString& format)
{
    return timeStringForDate(time, format).toMSecsSinceEpoch() / kMillisecondsPerSecond;
}

QString timeStampToString(double seconds, const QString& format)
{
    return DatePattern::format(QDateTime::fromMSecsSinceEpoch(std::llround(seconds * kMillisecondsPerSecond)), format);
}

} // namespace QFCommonTools
