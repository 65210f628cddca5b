/*
 * Holds the values in memory and rewrites the whole file on a change. `set` and `clear` keep the
 * mutex while they hand a complete new object to `replace`, the one place that writes.
 */
#include "Platform/Core/KeyValueStore.h"

#include "Platform/Core/Folders.h"
#include "Platform/Core/Json.h"

#include <QFile>

#include <map>

KeyValueStore::KeyValueStore(QString path) : m_path(std::move(path))
{
    if (!QFile::exists(m_path))
        return;
    // A file that cannot be read counts as empty text, which does not parse, so it is treated as
    // damaged too.
    if (const auto values = Json::parseObject(readFile(m_path).valueOr({})))
        m_values = *values;
    else
        setDamagedFileAside(m_path);
}

bool KeyValueStore::contains(const QString& key) const
{
    return !value(key).isUndefined();
}

QJsonValue KeyValueStore::value(const QString& key) const
{
    const std::lock_guard lock(m_mutex);
    return m_values.value(key);
}

std::optional<QString> KeyValueStore::text(const QString& key) const
{
    return Json::decode<QString>(value(key));
}

std::optional<qint64> KeyValueStore::integer(const QString& key) const
{
    return Json::decode<qint64>(value(key));
}

bool KeyValueStore::flag(const QString& key) const
{
    return value(key).toBool();
}

bool KeyValueStore::set(const QString& key, const QJsonValue& value)
{
    const std::lock_guard lock(m_mutex);
    QJsonObject values = m_values;
    values.insert(key, value);
    return replace(values);
}

bool KeyValueStore::remove(const QString& key)
{
    // Inserting an undefined value into a `QJsonObject` removes the key.
    return set(key, QJsonValue::Undefined);
}

bool KeyValueStore::clear()
{
    const std::lock_guard lock(m_mutex);
    return replace({});
}

// The caller must hold `m_mutex`, which cannot be locked twice.
bool KeyValueStore::replace(const QJsonObject& values)
{
    // Equal values skip the write only if the last one succeeded; after a failure, setting the
    // same value tries again.
    if (m_isSaved && values == m_values)
        return true;
    m_values = values;
    if (m_path.isEmpty())
        return m_isSaved = false;
    const Result<> written = writeFile(m_path, Json::serialize(m_values));
    if (written)
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    else if (m_isSaved)
        qWarning("%s cannot be written: %s", qUtf8Printable(m_path), qUtf8Printable(written.error().message));
    return m_isSaved = bool(written);
}

KeyValueStore& supportStore(const QString& name)
{
    static std::mutex mutex;
    // Map nodes never move, so the returned references stay valid as stores are added.
    static std::map<QString, KeyValueStore> stores;
    const std::lock_guard lock(mutex);
    if (!stores.contains(name)) {
        const QString folder = Folders::support();
        stores.try_emplace(name, folder.isEmpty() ? QString() : folder + '/' + name + ".json");
    }
    return stores.at(name);
}
