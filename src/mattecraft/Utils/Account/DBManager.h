#pragma once

#include "QFShareLib/Records/QFUserContent.h"

#include <QVariant>

#include <memory>

struct sqlite3;

/// Keeps the signed-in account between launches: a row per account that has signed in here, of which one at most is
/// marked as signed in. That account's token is in the keychain, never in the file. Failures are logged, and without
/// a database every operation fails. Main thread only.
class DBManager {
public:
    struct Account {
        QFUser user;
        QString apiToken;
    };

    static DBManager& shared();

    /// Opens or creates "glimmer.sqlite3" in the folder. A damaged file is set aside for a new one.
    void open(const QString& folder);

    std::optional<Account> selectLoggedInUser();
    /// Replaces the user's row. The login text "1" signs every other account out.
    bool upsertUser(const QFUser& user, const QString& token, const QString& loginText);
    void updateNickname(const QString& nickname);
    void logout();

private:
    using Rows = QList<QVariantList>;

    bool connectTo(const QString& path);
    bool isDamaged();
    std::optional<Rows> run(const char* statement, const QVariantList& values = {});
    /// Erases the tokens of the rows' accounts, whose ids are in the first column.
    static void forgetTokens(const std::optional<Rows>& rows);

    struct Closer {
        void operator()(sqlite3* connection) const;
    };
    std::unique_ptr<sqlite3, Closer> m_dataBase;
};
