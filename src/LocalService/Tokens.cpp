/*
 * Maps bearer tokens to their callers in a database table keyed by the SHA-256 digest of the
 * token. Adding and looking up hash the token in the same way, so a token is found without its
 * text being stored, and cannot be read back from the table.
 */
#include "LocalService/Tokens.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace LocalService {

namespace {

QByteArray digestOf(const QString& token)
{
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256);
}

} // namespace

Tokens::Tokens(Database& database) : m_database(database)
{
    m_database.execute(
        "CREATE TABLE IF NOT EXISTS tokens (digest BLOB PRIMARY KEY, caller_id INTEGER, is_guest INTEGER)");
}

void Tokens::add(const QString& token, const Caller& caller)
{
    // Adding a token again gives it to the new caller instead of failing on the primary key.
    m_database.execute("INSERT OR REPLACE INTO tokens VALUES (?, ?, ?)", {digestOf(token), caller.id, caller.isGuest});
}

void Tokens::revokeAll(const Caller& caller)
{
    // Both columns are needed, as a user and a guest may have the same number.
    m_database.execute("DELETE FROM tokens WHERE caller_id = ? AND is_guest = ?", {caller.id, caller.isGuest});
}

std::optional<Caller> Tokens::callerOf(const QString& token) const
{
    const auto row = m_database.row("SELECT * FROM tokens WHERE digest = ?", {digestOf(token)});
    if (!row)
        return std::nullopt;
    return Caller{row->value("caller_id").toLongLong(), row->value("is_guest").toBool()};
}

QString randomHex(int digits)
{
    QString text;
    // Each digit carries 4 random bits, so the default of 32 digits gives 128.
    while (text.size() < digits)
        text += QString::number(QRandomGenerator::system()->bounded(16), 16);
    return text;
}

} // namespace LocalService
