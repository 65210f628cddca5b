/*
 * Checks how accounts are stored: the user's row goes into an SQLite file, the token into a
 * separate keychain file. Tests write through DBManager, then read back through it, through plain
 * SQL or from the raw files. Opening the database again stands for the next launch, and it is also
 * the step that moves old tokens out and replaces a damaged file.
 */
#include "mattecraft/Utils/Account/DBManager.h"
#include "LocalService/Database.h"
#include "Platform/Core/Folders.h"
#include "support/Fixture.h"

namespace {

class DBManagerTest : public Fixture {
protected:
    DBManagerTest() { database.open(Folders::documents()); }

    static QString path() { return Folders::documents() + "/glimmer.sqlite3"; }
    static QList<QVariantMap> query(const QString& sql) { return LocalService::Database(path()).rows(sql); }
    // The keychain file holds tokens in Base64, so the encoded form is searched for. A file that
    // cannot be read counts as holding no token.
    static bool keychainHolds(const QByteArray& token)
    {
        return readFile(Folders::support() + "/Keychain.json").valueOr({}).contains(token.toBase64());
    }

    DBManager database;
};

} // namespace

TEST_F(DBManagerTest, TheNextLaunchFindsTheAccountButTheFileHoldsNoToken)
{
    // The id is 2^53 + 1, which a double would round to 9007199254740992, so it survives only if
    // it stays an integer throughout.
    const QFUser user{.nickname = "first", .avatar = "", .email = "a@b.cn", .status = 1, .user_id = 9007199254740993};
    ASSERT_TRUE(database.upsertUser(user, "old,1", "1"));
    ASSERT_TRUE(database.upsertUser(user, "secret,1", "1"));
    // The quote would end an SQL string if the name were pasted into the statement. It has to come
    // back unchanged as plain data.
    const QString nickname = "'); DROP TABLE users; --";
    database.updateNickname(nickname);

    DBManager relaunched;
    relaunched.open(Folders::documents());
    const auto account = relaunched.selectLoggedInUser();
    ASSERT_TRUE(account);
    QFUser expected = user;
    expected.nickname = nickname;
    EXPECT_EQ(account->user, expected);
    EXPECT_EQ(account->apiToken, "secret,1");
    EXPECT_FALSE(readFile(path())->contains("secret"));
    EXPECT_EQ(query("SELECT * FROM users").size(), 1);
}

TEST_F(DBManagerTest, OneAccountAtMostIsSignedInAndOnlyItsTokenIsKept)
{
    database.upsertUser({.user_id = 1}, "token-a", "1");
    database.upsertUser({.user_id = 2}, "token-b", "1");
    EXPECT_EQ(database.selectLoggedInUser().value().user.user_id, 2);
    EXPECT_FALSE(keychainHolds("token-a"));
    EXPECT_TRUE(keychainHolds("token-b"));

    database.logout();
    EXPECT_FALSE(database.selectLoggedInUser());
    EXPECT_FALSE(keychainHolds("token-b"));
    EXPECT_EQ(query("SELECT * FROM users WHERE isLogin = '0'").size(), 2);
}

TEST_F(DBManagerTest, TokensOfAnOlderFileAreMovedOutOfIt)
{
    query(
        "INSERT INTO users (userId, apiToken, isLogin, status) VALUES (1, 'stale', '0', 1), (2, 'legacy,2', '1', 'x')");
    database.open(Folders::documents());

    EXPECT_EQ(database.selectLoggedInUser().value().apiToken, "legacy,2");
    EXPECT_EQ(query("SELECT * FROM users WHERE apiToken <> ''").size(), 0);
    // Reads a second time, when the token is no longer in the table. The status 'x' is not a
    // number and comes back as no value.
    const DBManager::Account again = database.selectLoggedInUser().value();
    EXPECT_EQ(again.apiToken, "legacy,2");
    EXPECT_EQ(again.user.status, std::nullopt);
}

TEST_F(DBManagerTest, ADamagedFileIsReplacedAndAMissingFolderSurvived)
{
    constexpr int kSecondPage = 4096;
    const QByteArray sound = *readFile(path());
    // Three kinds of damage: no database at all, a broken start of the second page, and a readable
    // file whose table lacks an expected column. The replacement has the same length, so nothing
    // else in the file shifts.
    for (const QByteArray& damaged :
         {QByteArray("not a database ").repeated(100), QByteArray(sound).replace(kSecondPage, 4, "torn"),
          QByteArray(sound).replace("nickname", "nickn4me")}) {
        ASSERT_TRUE(writeFile(path(), damaged));
        database.open(Folders::documents());
        EXPECT_TRUE(database.upsertUser({.user_id = 1}, "token", "1"));
        // Succeeds only if the damaged file was set aside under this name, and clears it away for
        // the next round.
        EXPECT_TRUE(QFile::remove(path() + ".damaged"));
    }

    DBManager homeless;
    homeless.open(homePath("missing"));
    homeless.logout();
    EXPECT_FALSE(homeless.upsertUser({.user_id = 1}, "token", "1"));
    EXPECT_FALSE(homeless.selectLoggedInUser());
}
