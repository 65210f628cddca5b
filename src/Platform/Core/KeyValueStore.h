#pragma once

#include <QJsonObject>

#include <mutex>
#include <optional>

/// Values held in memory and kept in one owner-only JSON file, which every change replaces in one step.
/// A damaged file is set aside. Any thread may use it.
class KeyValueStore {
public:
    explicit KeyValueStore(QString path);

    bool contains(const QString& key) const;
    /// Undefined when there is none.
    QJsonValue value(const QString& key) const;
    /// None when the entry is missing or of another kind.
    std::optional<QString> text(const QString& key) const;
    std::optional<qint64> integer(const QString& key) const;
    /// False unless the entry is true.
    bool flag(const QString& key) const;

    /// These tell whether the file holds the change. If not, it lasts for this run only.
    bool set(const QString& key, const QJsonValue& value);
    bool remove(const QString& key);
    bool clear();

private:
    bool replace(const QJsonObject& values);

    const QString m_path;
    mutable std::mutex m_mutex;
    QJsonObject m_values;
    bool m_isSaved = true;
};

/// The one store that is kept in the support folder under that name.
KeyValueStore& supportStore(const QString& name);
