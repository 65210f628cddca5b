#pragma once

#include <QVariant>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

struct sqlite3;

namespace LocalService {

/// The service's state. Any thread may use it. `values` are bound to the statement's "?" in order.
/// A failing statement throws `std::runtime_error`, which the service answers with HTTP status 500.
class Database {
public:
    /// By column name.
    using Row = QVariantMap;

    explicit Database(const QString& path);

    /// Returns the number of rows changed.
    int execute(const QString& sql, const QVariantList& values = {});
    /// Returns the new row's id.
    qint64 insert(const QString& sql, const QVariantList& values = {});
    QList<Row> rows(const QString& sql, const QVariantList& values = {});
    std::optional<Row> row(const QString& sql, const QVariantList& values = {});
    /// Runs the statements of `work` as one: all of them take effect, or none where it throws or the process dies.
    /// Other threads' statements wait for it.
    void transaction(const std::function<void()>& work);

private:
    void check(bool succeeded) const;

    std::recursive_mutex m_mutex;
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> m_connection;
};

} // namespace LocalService
