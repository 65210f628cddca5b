#include "Platform/Core/Folders.h"
#include "Platform/Core/KeyValueCache.h"
#include "Platform/Core/Keychain.h"
#include "Platform/Core/UserDefaults.h"
#include "support/Fixture.h"

#include <thread>

using StorageTest = Fixture;

TEST_F(StorageTest, ValuesOutlastTheStoreAndKeepTheirKind)
{
    KeyValueStore store(homePath("store.json"));
    store.set("time", qint64(9007199254740993));
    store.set("service", "1");
    store.set("gone", true);
    store.remove("gone");

    const KeyValueStore reopened(homePath("store.json"));
    EXPECT_EQ(reopened.integer("time"), 9007199254740993);
    EXPECT_EQ(reopened.text("service"), "1");
    EXPECT_EQ(reopened.integer("service"), std::nullopt);
    EXPECT_FALSE(reopened.contains("gone"));
}

TEST_F(StorageTest, WritesFromSeveralThreadsAllLand)
{
    KeyValueStore store(homePath("store.json"));
    {
        std::vector<std::jthread> writers;
        for (int index = 0; index < 8; ++index)
            writers.emplace_back([&store, index] { store.set(QString::number(index), index); });
    }
    const KeyValueStore reopened(homePath("store.json"));
    for (int index = 0; index < 8; ++index)
        EXPECT_EQ(reopened.integer(QString::number(index)), index);
}

TEST_F(StorageTest, DamagedDefaultsAreKeptAside)
{
    const QString path = Folders::support() + "/Defaults.json";
    ASSERT_TRUE(writeFile(path, R"({"service": )"));

    EXPECT_FALSE(UserDefaults::shared().contains("service"));
    EXPECT_TRUE(UserDefaults::shared().set("service", "1"));
    EXPECT_EQ(readFile(path + ".damaged").valueOr({}), R"({"service": )");
}

TEST_F(StorageTest, WithoutAFolderValuesLastForTheRun)
{
    ASSERT_TRUE(writeFile(homePath(".local"), "a file where the folder should be"));

    EXPECT_FALSE(KeyValueCache::named("user").set("name", "Ada"));
    EXPECT_EQ(KeyValueCache::named("user").text("name"), "Ada");
    EXPECT_FALSE(KeyValueCache::named("other").contains("name"));
}

TEST_F(StorageTest, WithoutASecretServiceSecretsGoToAnOwnerOnlyFile)
{
    const QByteArray secret("\0\xff secret", 9);
    ASSERT_TRUE(Keychain::save("token", secret));
    UserDefaults::shared().clear();

    EXPECT_EQ(Keychain::load("token"), secret);
    EXPECT_FALSE(QFile::permissions(Folders::support() + "/Keychain.json") & (QFile::ReadGroup | QFile::ReadOther));
    Keychain::remove("token");
    EXPECT_EQ(Keychain::load("token"), std::nullopt);
}
