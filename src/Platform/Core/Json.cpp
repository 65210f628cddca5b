/*
 * Turns text into JSON values and back, and supplies the leaf reads that the header's templates
 * end in. Each of these pairs a check of the kind with Qt's conversion, and leaves the result
 * untouched when the check fails.
 */
#include "Platform/Core/Json.h"

#include <QJsonDocument>

namespace {

template <typename T>
bool assignIf(bool isRightKind, T& result, T value)
{
    if (isRightKind)
        result = std::move(value);
    return isRightKind;
}

} // namespace

std::optional<QJsonValue> Json::parse(const QByteArray& text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    // Null means that parsing failed; an empty object or array is not null.
    if (document.isNull())
        return std::nullopt;
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

std::optional<QJsonObject> Json::parseObject(const QByteArray& text)
{
    return fromText<QJsonObject>(text);
}

QByteArray Json::serialize(const QJsonValue& value)
{
    // What is neither array nor object, such as a number, comes out as `{}`.
    return (value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject()))
        .toJson(QJsonDocument::Compact);
}

bool Json::detail::readPlain(const QJsonValue& value, bool& result)
{
    return assignIf(value.isBool(), result, value.toBool());
}

// For 7 both calls give 7; for 2.5 or a text they give 0 and 1, so the read fails.
bool Json::detail::readPlain(const QJsonValue& value, qint64& result)
{
    // Only an exact integer ignores the fallback.
    return assignIf(value.toInteger(0) == value.toInteger(1), result, value.toInteger());
}

bool Json::detail::readPlain(const QJsonValue& value, double& result)
{
    return assignIf(value.isDouble(), result, value.toDouble());
}

bool Json::detail::readPlain(const QJsonValue& value, QString& result)
{
    return assignIf(value.isString(), result, value.toString());
}

bool Json::detail::readPlain(const QJsonValue& value, QJsonArray& result)
{
    return assignIf(value.isArray(), result, value.toArray());
}

bool Json::detail::readPlain(const QJsonValue& value, QJsonObject& result)
{
    return assignIf(value.isObject(), result, value.toObject());
}

// Null passes; only a missing value is refused.
bool Json::detail::readPlain(const QJsonValue& value, QJsonValue& result)
{
    return assignIf(!value.isUndefined(), result, value);
}

QJsonObject Json::merged(QJsonObject base, const QJsonObject& winning)
{
    // The merge is shallow: a nested object in `winning` replaces the whole one in `base`.
    for (const QString& key : winning.keys())
        base[key] = winning[key];
    return base;
}
