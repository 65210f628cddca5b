#pragma once

#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

struct sqlite3;

namespace LocalService {

/// Memory that a library was denied, which it says rather than throws: the service is busy, as where `operator new`
/// is denied it.
class MemoryDenied : public std::bad_alloc {
public:
    explicit MemoryDenied(const char* what) : m_what(what) {}
    const char* what() const noexcept override { return m_what; }

private:
    const char* m_what;
};

/// The service's state. Any thread may use it, and threads read side by side, each statement on a connection of its
/// own; statements that write take turns. `values` are bound to the statement's "?" in order.
/// A failing statement throws `std::runtime_error`, which the service answers with HTTP status 500, or `MemoryDenied`
/// where SQLite was denied memory; one that found the disk full, or would leave it with less free than `leaveFree`
/// asks, throws `DiskFull`.
class Database {
public:
    /// By column name.
    using Row = QVariantMap;

    explicit Database(const QString& path);
    ~Database();

    /// Returns the number of rows changed.
    int execute(const QString& sql, const QVariantList& values = {});
    /// Returns the new row's id.
    qint64 insert(const QString& sql, const QVariantList& values = {});
    QList<Row> rows(const QString& sql, const QVariantList& values = {});
    std::optional<Row> row(const QString& sql, const QVariantList& values = {});
    /// Runs the statements of `work` as one: all of them take effect, or none where it throws or the process dies.
    /// What they read is not changed meanwhile, as other threads' writes wait for it; their reads do not. One begun
    /// within another on the same thread is part of it. Keep slow work, such as hashing, out of it.
    void transaction(const std::function<void()>& work);
    /// What each write, or each transaction, must leave free on the database's disk from now on: none at first.
    void leaveFree(qint64 bytes) { m_leftFree = bytes; }

private:
    using Connection = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;
    class Lease;

    Connection open() const;
    /// The statement's rows, on `connection`; `isInTransaction` where this thread already has its turn to write.
    QList<Row> run(sqlite3* connection, bool isInTransaction, const QString& sql, const QVariantList& values);
    void check(sqlite3* connection, bool succeeded) const;
    void refuseUnlessRoom() const;

    const QString m_path;
    const QString m_folder;
    std::atomic<qint64> m_leftFree = 0;
    std::mutex m_idleMutex;
    /// Those that no statement uses now, kept for the next.
    std::vector<Connection> m_idle;
    /// Writers wait here, in turn, rather than in SQLite's busy handler, which sleeps and retries.
    std::mutex m_writing;
};

} // namespace LocalService
