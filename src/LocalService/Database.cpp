#include "LocalService/Database.h"

#include "LocalService/DiskReserve.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include <sys/stat.h>

namespace LocalService {

namespace {

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

int bindValue(sqlite3_stmt* statement, int position, const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return sqlite3_bind_null(statement, position);
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, position, value.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, position, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob64(statement, position, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text64(statement, position, text.constData(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
}

QVariant columnValue(sqlite3_stmt* statement, int column)
{
    const int type = sqlite3_column_type(statement, column);
    if (type == SQLITE_NULL)
        return {};
    if (type == SQLITE_INTEGER)
        return sqlite3_column_int64(statement, column);
    if (type == SQLITE_FLOAT)
        return sqlite3_column_double(statement, column);
    const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
    const QByteArray bytes(data, sqlite3_column_bytes(statement, column));
    return type == SQLITE_BLOB ? QVariant(bytes) : QVariant(QString::fromUtf8(bytes));
}

/// SQLite names none of its files in its errors, and takes a folder in the place of one for a database that it
/// cannot open or write.
void refuseIrregularFiles(const QString& path)
{
    for (const QString& file : {path, path + "-wal", path + "-shm"}) {
        struct stat status {};
        if (::lstat(QFile::encodeName(file).constData(), &status) == 0 && !S_ISREG(status.st_mode))
            throw std::runtime_error(file.toStdString() + " is not a regular file: remove it and start again");
    }
}

/// SQLite makes a database with the umask's mode, and gives its -wal and -shm files the database's mode. Those of an
/// earlier version are tightened too.
void makeOwnerOnly(const QString& path)
{
    refuseIrregularFiles(path);
    QFile database(path);
    if (!database.exists() && !database.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly))
        throw std::runtime_error("Database: cannot make " + path.toStdString());
    for (const QString& file : {path, path + "-wal", path + "-shm"}) {
        if (QFile::exists(file) && !QFile::setPermissions(file, kOwnerOnly))
            throw std::runtime_error("Database: cannot make " + file.toStdString() + " its owner's alone");
    }
}

/// Of each database whose transaction this thread is in, the connection that the transaction has.
thread_local std::vector<std::pair<const Database*, sqlite3*>> t_transactions;

sqlite3* transactionOf(const Database* database)
{
    const auto found = std::ranges::find(t_transactions, database, &std::pair<const Database*, sqlite3*>::first);
    return found == t_transactions.end() ? nullptr : found->second;
}

/// Lets the statements of this thread's transaction find its connection while it lasts.
class InTransaction {
public:
    InTransaction(const Database* database, sqlite3* connection) { t_transactions.emplace_back(database, connection); }
    ~InTransaction() { t_transactions.pop_back(); }
    InTransaction(const InTransaction&) = delete;
    InTransaction& operator=(const InTransaction&) = delete;
};

/// How long a statement waits for a lock that SQLite finds taken, as while a log is recovered; in this process,
/// writers take turns before they ask SQLite.
constexpr int kBusyMilliseconds = 5000;

} // namespace

/// A connection for one statement or one transaction: the transaction's own where this thread is in one, else one
/// that no other thread uses meanwhile.
class Database::Lease {
public:
    explicit Lease(Database& database) : m_database(database), m_connection(transactionOf(&database))
    {
        if (m_connection)
            return;
        {
            const std::lock_guard lock(database.m_idleMutex);
            if (!database.m_idle.empty()) {
                m_owned = std::move(database.m_idle.back());
                database.m_idle.pop_back();
            }
        }
        if (!m_owned)
            m_owned = database.open();
        m_connection = m_owned.get();
    }

    ~Lease()
    {
        // One left inside a transaction that could not be ended would hold the database's write lock for ever.
        if (!m_owned || !sqlite3_get_autocommit(m_owned.get()))
            return;
        try {
            const std::lock_guard lock(m_database.m_idleMutex);
            m_database.m_idle.push_back(std::move(m_owned));
        } catch (const std::exception&) {
            // Closed, and opened again when next needed.
        }
    }

    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    sqlite3* get() const { return m_connection; }
    bool isInTransaction() const { return !m_owned; }

private:
    Database& m_database;
    Connection m_owned{nullptr, sqlite3_close};
    sqlite3* m_connection;
};

Database::Database(const QString& path) : m_path(path), m_folder(QFileInfo(path).absolutePath())
{
    makeOwnerOnly(path);
    try {
        m_idle.push_back(open());
        execute("PRAGMA journal_mode = WAL");
    } catch (const std::runtime_error& error) {
        // A statement's error is of the statement; this one is of the file.
        throw std::runtime_error("Cannot open the database " + path.toStdString() + ": " + error.what());
    }
}

Database::~Database() = default;

Database::Connection Database::open() const
{
    sqlite3* connection = nullptr;
    const int status = sqlite3_open_v2(qUtf8Printable(m_path), &connection,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    Connection owner(connection, sqlite3_close);
    check(connection, status == SQLITE_OK);
    sqlite3_busy_timeout(connection, kBusyMilliseconds);
    // For each connection; the log's mode is the file's own, and stays.
    check(connection, sqlite3_exec(connection, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr) == SQLITE_OK);
    return owner;
}

int Database::execute(const QString& sql, const QVariantList& values)
{
    const Lease connection(*this);
    run(connection.get(), connection.isInTransaction(), sql, values);
    return sqlite3_changes(connection.get());
}

qint64 Database::insert(const QString& sql, const QVariantList& values)
{
    const Lease connection(*this);
    run(connection.get(), connection.isInTransaction(), sql, values);
    return sqlite3_last_insert_rowid(connection.get());
}

QList<Database::Row> Database::rows(const QString& sql, const QVariantList& values)
{
    const Lease connection(*this);
    return run(connection.get(), connection.isInTransaction(), sql, values);
}

std::optional<Database::Row> Database::row(const QString& sql, const QVariantList& values)
{
    const QList<Row> result = rows(sql, values);
    return result.isEmpty() ? std::nullopt : std::optional(result.first());
}

void Database::transaction(const std::function<void()>& work)
{
    if (transactionOf(this)) {
        work();
        return;
    }
    refuseUnlessRoom();
    const Lease connection(*this);
    const std::lock_guard writing(m_writing);
    const InTransaction entered(this, connection.get());
    run(connection.get(), true, "BEGIN IMMEDIATE", {});
    try {
        work();
        run(connection.get(), true, "COMMIT", {});
    } catch (...) {
        try {
            run(connection.get(), true, "ROLLBACK", {});
        } catch (const std::exception&) {
            // The lease drops a connection that is still in the transaction.
        }
        throw;
    }
}

QList<Database::Row> Database::run(sqlite3* connection, bool isInTransaction, const QString& sql,
                                   const QVariantList& values)
{
    sqlite3_stmt* statement = nullptr;
    check(connection, sqlite3_prepare_v2(connection, qUtf8Printable(sql), -1, &statement, nullptr) == SQLITE_OK);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owner(statement, sqlite3_finalize);
    for (int index = 0; index < values.size(); ++index)
        check(connection, bindValue(statement, index + 1, values[index]) == SQLITE_OK);

    std::unique_lock writing(m_writing, std::defer_lock);
    if (!isInTransaction && !sqlite3_stmt_readonly(statement)) {
        refuseUnlessRoom();
        writing.lock();
    }
    QList<Row> result;
    int status = SQLITE_OK;
    while ((status = sqlite3_step(statement)) == SQLITE_ROW) {
        Row& row = result.emplace_back();
        for (int column = 0; column < sqlite3_column_count(statement); ++column)
            row[sqlite3_column_name(statement, column)] = columnValue(statement, column);
    }
    check(connection, status == SQLITE_DONE);
    return result;
}

void Database::check(sqlite3* connection, bool succeeded) const
{
    if (succeeded)
        return;
    // A connection that could not be made at all was denied the memory for it.
    if (!connection || sqlite3_errcode(connection) == SQLITE_NOMEM)
        throw MemoryDenied("Database: out of memory");
    const std::string error = std::string("Database: ") + sqlite3_errmsg(connection);
    if ((sqlite3_extended_errcode(connection) & 0xff) == SQLITE_FULL || sqlite3_system_errno(connection) == ENOSPC)
        throw DiskFull(error + " (" + m_folder.toStdString() + ')');
    throw std::runtime_error(error);
}

void Database::refuseUnlessRoom() const
{
    if (!leavesDiskFree(m_folder, 0, m_leftFree))
        throw DiskFull("Database: the disk that holds " + m_folder.toStdString() + " keeps its last free space");
}

} // namespace LocalService
