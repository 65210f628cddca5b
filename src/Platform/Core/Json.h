#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>

#include <concepts>
#include <optional>
#include <utility>
#include <vector>

/// Declares, inside a record, the members whose JSON keys are their own names.
#define MC_JSON_FIELDS(...)                                                                                            \
    void jsonFields(auto&& field)                                                                                      \
    {                                                                                                                  \
        static const QStringList jsonKeys = QString(#__VA_ARGS__).remove(' ').split(',');                              \
        Json::detail::visitFields(field, jsonKeys, __VA_ARGS__);                                                       \
    }

/// Converts between JSON and records. A record lists its fields once, for both directions:
///
///     struct Size {                                   struct Category {
///         int width = 0;                                  std::optional<qint64> id;
///         std::optional<QString> unit;                    void jsonFields(auto&& field) { field("category_id", id); }
///         MC_JSON_FIELDS(width, unit)                 };
///     };
///
/// A field is a flag, a number, a text, raw JSON, a record, or an optional, list or `QMap` of these. An optional one
/// may be missing or null, and is left out when it is empty. Integers are exact, and a number is never a text.
namespace Json {

/// Any JSON text whose top level is an object or an array.
std::optional<QJsonValue> parse(const QByteArray& text);
std::optional<QJsonObject> parseObject(const QByteArray& text);
/// The compact text of an object or an array.
QByteArray serialize(const QJsonValue& value);
/// The members of both; where they share a key, `winning` has its way.
QJsonObject merged(QJsonObject base, const QJsonObject& winning);

namespace detail {

enum class Mode { strict, lenient };

template <typename T>
concept Record = requires(T record)
{
    record.jsonFields([](const QString&, auto&) {});
};
template <typename T>
concept Optional = std::same_as<T, std::optional<typename T::value_type>>;
template <typename T>
concept List = std::same_as<T, QList<typename T::value_type>> || std::same_as<T, std::vector<typename T::value_type>>;
template <typename T>
concept Dictionary = std::same_as<T, QMap<QString, typename T::mapped_type>>;

void visitFields(auto& field, const QStringList& keys, auto&... members)
{
    qsizetype index = 0;
    (field(keys[index++], members), ...);
}

bool readPlain(const QJsonValue& value, bool& result);
bool readPlain(const QJsonValue& value, qint64& result);
bool readPlain(const QJsonValue& value, double& result);
bool readPlain(const QJsonValue& value, QString& result);
bool readPlain(const QJsonValue& value, QJsonArray& result);
bool readPlain(const QJsonValue& value, QJsonObject& result);
bool readPlain(const QJsonValue& value, QJsonValue& result);

template <std::integral T>
bool readPlain(const QJsonValue& value, T& result)
{
    qint64 wide = 0;
    if (!readPlain(value, wide) || !std::in_range<T>(wide))
        return false;
    result = static_cast<T>(wide);
    return true;
}

template <typename T>
bool read(const QJsonValue& value, T& result, [[maybe_unused]] Mode mode)
{
    if constexpr (Optional<T>) {
        typename T::value_type content{};
        if (value.isNull() || value.isUndefined())
            return true;
        if (!read(value, content, mode))
            return false;
        result = std::move(content);
        return true;
    } else if constexpr (List<T>) {
        if (!value.isArray())
            return false;
        result.clear();
        for (const QJsonValue entry : value.toArray()) {
            if (typename T::value_type element{}; read(entry, element, mode))
                result.push_back(std::move(element));
            else if (mode == Mode::strict)
                return false;
        }
        return true;
    } else if constexpr (Dictionary<T>) {
        const QJsonObject object = value.toObject();
        for (const QString& key : object.keys()) {
            if (typename T::mapped_type element{}; read(object[key], element, mode))
                result.insert(key, std::move(element));
            else if (mode == Mode::strict)
                return false;
        }
        return value.isObject();
    } else if constexpr (Record<T>) {
        bool isValid = value.isObject();
        result.jsonFields([&](const QString& key, auto& member) {
            isValid = isValid && (read(value[key], member, mode) || mode == Mode::lenient);
        });
        return isValid;
    } else {
        return readPlain(value, result);
    }
}

template <typename T>
std::optional<T> decode(const QJsonValue& value, Mode mode)
{
    T result{};
    return read(value, result, mode) ? std::optional<T>(std::move(result)) : std::nullopt;
}

} // namespace detail

/// All or nothing: a missing required field or a value of the wrong kind, anywhere, yields none.
template <typename T>
std::optional<T> decode(const QJsonValue& value)
{
    return detail::decode<T>(value, detail::Mode::strict);
}

/// Takes what it can: an unusable field keeps its default and an unusable list element is dropped.
template <typename T>
std::optional<T> decodeLeniently(const QJsonValue& value)
{
    return detail::decode<T>(value, detail::Mode::lenient);
}

template <typename T>
QJsonValue encode(T value)
{
    if constexpr (detail::Optional<T>) {
        return value ? encode(std::move(*value)) : QJsonValue(QJsonValue::Undefined);
    } else if constexpr (detail::List<T>) {
        QJsonArray array;
        for (auto& element : value)
            array.append(encode(std::move(element)));
        return array;
    } else if constexpr (detail::Dictionary<T>) {
        QJsonObject object;
        for (const QString& key : value.keys())
            object.insert(key, encode(std::move(value[key])));
        return object;
    } else if constexpr (detail::Record<T>) {
        QJsonObject object;
        value.jsonFields([&](const QString& key, auto& member) { object.insert(key, encode(std::move(member))); });
        return object;
    } else if constexpr (std::integral<T> && !std::same_as<T, bool>) {
        return static_cast<qint64>(value);
    } else {
        return value;
    }
}

template <typename T>
std::optional<T> fromText(const QByteArray& text)
{
    const std::optional<QJsonValue> value = parse(text);
    return value ? decode<T>(*value) : std::nullopt;
}

template <typename T>
QByteArray toText(T value)
{
    return serialize(encode(std::move(value)));
}

} // namespace Json
