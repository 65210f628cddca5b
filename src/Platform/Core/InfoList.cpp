/*
 * Looks a key up in the settings first and then in the bundled JSON, which is parsed once, on
 * first use.
 */
#include "Platform/Core/InfoList.h"

#include "Platform/Core/Folders.h"
#include "Platform/Core/Json.h"
#include "Platform/Core/Settings.h"

namespace {

const QJsonObject& bundled()
{
    // A resource that cannot be read or parsed counts as an empty object, so settings still
    // answer.
    static const QJsonObject list = Json::parseObject(readFile(":/info.json").valueOr({})).value_or(QJsonObject());
    return list;
}

} // namespace

QJsonValue InfoList::value(const QString& key)
{
    const std::optional<QString> setting = Settings::find("info/" + key);
    return setting ? QJsonValue(*setting) : bundled().value(key);
}

std::optional<QString> InfoList::text(const QString& key)
{
    return Json::decode<QString>(value(key));
}

QJsonObject InfoList::all()
{
    QJsonObject list;
    for (const QString& key : bundled().keys())
        list.insert(key, value(key));
    return list;
}
