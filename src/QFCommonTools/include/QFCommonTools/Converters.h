#pragma once

#include "Platform/Core/Json.h"

#include <QDateTime>

/// Between JSON text, JSON objects and models (see `Json`): all or nothing. And between dates and their texts.
namespace QFCommonTools {

std::optional<QJsonObject> jsonToDic(const QString& json);
/// Compact. None when it holds a number that is not finite.
std::optional<QString> dicToJson(const QJsonObject& dic);

template <typename T>
std::optional<T> dicToModel(const QJsonObject& dic)
{
    return Json::decode<T>(dic);
}

template <typename T>
std::optional<QJsonObject> modelToDic(const T& model)
{
    const QJsonValue value = Json::encode(model);
    return value.isObject() ? std::optional(value.toObject()) : std::nullopt;
}

template <typename T>
std::optional<QString> modelToJson(const T& model)
{
    const std::optional<QJsonObject> dic = modelToDic(model);
    return dic ? dicToJson(*dic) : std::nullopt;
}

template <typename T>
std::optional<T> jsonToModel(const QString& json)
{
    return Json::fromText<T>(json.toUtf8());
}

template <typename T>
std::optional<QList<T>> arrayToModels(const QJsonArray& array)
{
    return Json::decode<QList<T>>(array);
}

/// A `format` is a `DatePattern`.
QString currentTimeToString(const QString& format);
/// Now, when the text does not match.
QDateTime timeStringForDate(const QString& time, const QString& format);
/// The same, in seconds since 1970.
double timeStringForTime(const QString& time, const QString& format);
QString timeStampToString(double seconds, const QString& format = "yyyy-MM-dd");

} // namespace QFCommonTools
