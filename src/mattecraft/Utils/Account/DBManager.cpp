#include "mattecraft/Utils/Account/DBManager.h"

#include "Platform/Core/Folders.h"
#include "Platform/Core/Keychain.h"
#include "QFCommonBridge/Log/LogServices.h"

#include <QFile>
#include <QScopeGuard>
#include <sqlite3.h>

namespace {

constexpr char kCreateTable[] = R"(CREATE TABLE "users" (
    "id" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "userId" INTEGER NOT NULL UNIQUE, "apiToken" TEXT NOT NULL,
    "nickname" TEXT, "avatar" TEXT, "email" TEXT, "telephone" TEXT, "status" INTEGER, "hasPassword" INTEGER,
    "isLogin" TEXT NOT NULL, "deviceId" INTEGER))";

constexpr char kInsertUser[] = R"(INSERT OR REPLACE INTO users
    (userId, apiToken, nickname, avatar, email, telephone, status, hasPassword, isLogin, deviceId)
    VALUES (?, '', ?, ?, ?, ?, ?, ?, ?, 0))";

constexpr char kSignOut[] = "UPDATE users SET isLogin = '0', apiToken = '' WHERE isLogin = '1' RETURNING userId";

enum Column { id, userId, apiToken, nickname, avatar, email, telephone, status, hasPassword };

QString tokenItem(qint64 userId)
{
    return QString("key.account.token.%1").arg(userId);
}

template <typename T>
QVariant orNull(const std::optional<T>& value)
{
    return value ? QVariant(*value) : QVariant();
}

/// None for a value of another kind.
template <typename T>
std::optional<T> field(const QVariantList& row, Column column)
{
    const QVariant value = row.value(column);
    return value.metaType() == QMetaType::fromType<T>() ? std::optional(value.value<T>()) : std::nullopt;
}

void bind(sqlite3_stmt* statement, int position, const QVariant& value)
{
    if (value.typeId() == QMetaType::QString) {
        const QByteArray text = value.toString().toUtf8();
        sqlite3_bind_text(statement, position, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    } else if (value.isValid()) {
        sqlite3_bind_int64(statement, position, value.toLongLong());
    }
}

QVariantList currentRow(sqlite3_stmt* statement)
{
    QVariantList row(sqlite3_column_count(statement));
    for (int column = 0; column < row.size(); ++column) {
        const int type = sqlite3_column_type(statement, column);
        if (type == SQLITE_INTEGER)
            row[column] = qint64(sqlite3_column_int64(statement, column));
        else if (type == SQLITE_TEXT)
            row[column] = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
    }
    return row;
}

} // namespace

DBManager& DBManager::shared()
{
    static DBManager manager;
    return manager;
}

void DBManager::open(const QString& folder)
{
    const QString path = folder + "/glimmer.sqlite3";
    if (!connectTo(path))
        return;
    if (isDamaged()) {
        m_dataBase.reset();
        setDamagedFileAside(path);
        connectTo(path);
    }
    // Leaves no trace in the file of a token that was moved out of it.
    run("PRAGMA secure_delete = ON");
    // Fails, harmlessly, at every launch but the first.
    run(kCreateTable);
    run("UPDATE users SET apiToken = '' WHERE isLogin <> '1' AND apiToken <> ''");
}

std::optional<DBManager::Account> DBManager::selectLoggedInUser()
{
    const Rows rows = run("select * from users where isLogin = 1").value_or(Rows());
    if (rows.isEmpty())
        return std::nullopt;

    const QVariantList& row = rows.first();
    Account account;
    account.user.user_id = field<qint64>(row, userId).value_or(0);
    account.user.nickname = field<QString>(row, nickname);
    account.user.avatar = field<QString>(row, avatar);
    account.user.email = field<QString>(row, email);
    account.user.telephone = field<QString>(row, telephone);
    account.user.status = field<qint64>(row, status);
    account.user.has_password = field<qint64>(row, hasPassword);

    // Older files hold the token itself.
    const QString item = tokenItem(*account.user.user_id);
    account.apiToken = field<QString>(row, apiToken).value_or(QString());
    if (account.apiToken.isEmpty())
        account.apiToken = Keychain::load(item).value_or(QByteArray());
    else if (Keychain::save(item, account.apiToken.toUtf8()))
        run("UPDATE users SET apiToken = '' WHERE id = ?", {row[id]});
    return account;
}

bool DBManager::upsertUser(const QFUser& user, const QString& token, const QString& loginText)
{
    if (!run("BEGIN IMMEDIATE"))
        return false;
    const qint64 accountId = user.user_id.value_or(0);
    const bool signsIn = loginText == "1";
    std::optional<Rows> signedOut = signsIn ? run(kSignOut) : Rows{{accountId}};
    const QVariantList values = {accountId,
                                 user.nickname.value_or(""),
                                 user.avatar.value_or(""),
                                 orNull(user.email),
                                 orNull(user.telephone),
                                 orNull(user.status),
                                 orNull(user.has_password),
                                 loginText};
    if (!signedOut || !run(kInsertUser, values) || !run("COMMIT")) {
        run("ROLLBACK");
        return false;
    }
    if (signsIn) {
        signedOut->removeAll(QVariantList{accountId});
        Keychain::save(tokenItem(accountId), token.toUtf8());
    }
    forgetTokens(signedOut);
    return true;
}

void DBManager::updateNickname(const QString& nickname)
{
    run("UPDATE users SET nickname = ? WHERE isLogin = '1'", {nickname});
}

void DBManager::logout()
{
    forgetTokens(run(kSignOut));
}

bool DBManager::isDamaged()
{
    // A file that is only locked or read-only fails in other ways, and must stay.
    const auto failedForDamage = [this] {
        const int failure = sqlite3_errcode(m_dataBase.get());
        return failure == SQLITE_NOTADB || failure == SQLITE_CORRUPT || failure == SQLITE_ERROR;
    };
    const std::optional<Rows> verdict = run("PRAGMA integrity_check");
    if (!verdict)
        return failedForDamage();
    if (verdict != Rows{{"ok"}})
        return true;
    // Damage to the table's definition can leave a sound file with other columns.
    const bool hasTable = !run("SELECT 1 FROM sqlite_schema WHERE name = 'users'").value_or(Rows()).isEmpty();
    return hasTable && !run((QByteArray("EXPLAIN ") + kInsertUser).constData()) && failedForDamage();
}

bool DBManager::connectTo(const QString& path)
{
    sqlite3* opened = nullptr;
    const int result = sqlite3_open(QFile::encodeName(path).constData(), &opened);
    std::unique_ptr<sqlite3, Closer> connection(opened);
    if (result != SQLITE_OK) {
        QFCommonBridge::localLog::info(sqlite3_errmsg(opened));
        return false;
    }
    m_dataBase = std::move(connection);
    return true;
}

std::optional<DBManager::Rows> DBManager::run(const char* statement, const QVariantList& values)
{
    if (!m_dataBase)
        return std::nullopt;
    sqlite3_stmt* prepared = nullptr;
    int result = sqlite3_prepare_v2(m_dataBase.get(), statement, -1, &prepared, nullptr);
    const auto finalize = qScopeGuard([prepared] { sqlite3_finalize(prepared); });

    Rows rows;
    if (result == SQLITE_OK) {
        for (int index = 0; index < values.size(); ++index)
            bind(prepared, index + 1, values[index]);
        while ((result = sqlite3_step(prepared)) == SQLITE_ROW)
            rows.append(currentRow(prepared));
    }
    if (result == SQLITE_DONE)
        return rows;
    QFCommonBridge::localLog::info(sqlite3_errmsg(m_dataBase.get()));
    return std::nullopt;
}

void DBManager::forgetTokens(const std::optional<Rows>& rows)
{
    for (const QVariantList& row : rows.value_or(Rows()))
        Keychain::remove(tokenItem(row.first().toLongLong()));
}

void DBManager::Closer::operator()(sqlite3* connection) const
{
    sqlite3_close(connection);
}
