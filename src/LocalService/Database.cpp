#include "LocalService/Database.h"

#include <QFile>
#include <sqlite3.h>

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

} // namespace

Database::Database(const QString& path) : m_connection(nullptr, sqlite3_close)
{
    makeOwnerOnly(path);
    sqlite3* connection = nullptr;
    const int status = sqlite3_open_v2(qUtf8Printable(path), &connection,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    m_connection.reset(connection);
    try {
        check(status == SQLITE_OK);
        execute("PRAGMA journal_mode = WAL");
        execute("PRAGMA synchronous = NORMAL");
    } catch (const std::runtime_error&) {
        // A statement's error is of the statement; this one is of the file.
        throw std::runtime_error("Cannot open the database " + path.toStdString() + ": " +
                                 sqlite3_errmsg(m_connection.get()));
    }
}

int Database::execute(const QString& sql, const QVariantList& values)
{
    const std::lock_guard lock(m_mutex);
    rows(sql, values);
    return sqlite3_changes(m_connection.get());
}

qint64 Database::insert(const QString& sql, const QVariantList& values)
{
    const std::lock_guard lock(m_mutex);
    rows(sql, values);
    return sqlite3_last_insert_rowid(m_connection.get());
}

QList<Database::Row> Database::rows(const QString& sql, const QVariantList& values)
{
    const std::lock_guard lock(m_mutex);
    sqlite3_stmt* statement = nullptr;
    check(sqlite3_prepare_v2(m_connection.get(), qUtf8Printable(sql), -1, &statement, nullptr) == SQLITE_OK);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owner(statement, sqlite3_finalize);
    for (int index = 0; index < values.size(); ++index)
        check(bindValue(statement, index + 1, values[index]) == SQLITE_OK);

    QList<Row> result;
    int status = SQLITE_OK;
    while ((status = sqlite3_step(statement)) == SQLITE_ROW) {
        Row& row = result.emplace_back();
        for (int column = 0; column < sqlite3_column_count(statement); ++column)
            row[sqlite3_column_name(statement, column)] = columnValue(statement, column);
    }
    check(status == SQLITE_DONE);
    return result;
}

std::optional<Database::Row> Database::row(const QString& sql, const QVariantList& values)
{
    const QList<Row> result = rows(sql, values);
    return result.isEmpty() ? std::nullopt : std::optional(result.first());
}

void Database::transaction(const std::function<void()>& work)
{
    const std::lock_guard lock(m_mutex);
    execute("BEGIN IMMEDIATE");
    try {
        work();
    } catch (...) {
        execute("ROLLBACK");
        throw;
    }
    execute("COMMIT");
}

void Database::check(bool succeeded) const
{
    if (!succeeded)
        throw std::runtime_error(std::string("Database: ") + sqlite3_errmsg(m_connection.get()));
}

} // namespace LocalService
