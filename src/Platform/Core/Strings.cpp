/*
 * Looks up texts by table and key in JSON resources, choosing the language from the device
 * profile. Each table is merged from its folder on first use and kept for the life of the process.
 */
#include "Platform/Core/Strings.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/Folders.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include <mutex>

namespace {

// The lock covers the merging too, so two threads cannot fill the same table at once.
QJsonObject stringTable(const QString& name)
{
    static std::mutex mutex;
    static QHash<QString, QJsonObject> tables;
    const std::lock_guard lock(mutex);
    if (!tables.contains(name))
        tables[name] = mergedResourceTable(":/strings/" + name);
    return tables[name];
}

} // namespace

QString Strings::localization()
{
    // Traditional Chinese, such as "zh-Hant-TW", gets English.
    const bool isSimplified = DeviceProfile::languageCode() == "zh" && !DeviceProfile::languageTag().contains("-Hant");
    return isSimplified ? "zh-Hans" : "en";
}

std::optional<QString> Strings::find(const QString& table, const QString& key)
{
    // An unknown key or a missing translation gives an undefined value here, hence no text.
    const QJsonValue text = stringTable(table).value(key)[localization() == "en" ? 0 : 1];
    return text.isString() ? std::optional(text.toString()) : std::nullopt;
}

QString platformText(const QString& key)
{
    return Strings::find("platform", key).value_or(key);
}

QJsonObject mergedResourceTable(const QString& folder)
{
    QJsonObject merged;
    // Files come sorted by name, so the later one wins a duplicate key. One that cannot be read or
    // parsed adds nothing.
    for (const QFileInfo& file : QDir(folder).entryInfoList({"*.json"})) {
        const QJsonObject entries = QJsonDocument::fromJson(readFile(file.filePath()).valueOr({})).object();
        for (auto entry = entries.begin(); entry != entries.end(); ++entry)
            merged.insert(entry.key(), entry.value());
    }
    return merged;
}
