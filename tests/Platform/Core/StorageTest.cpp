/*
 * Checks what reaches the disk from the key-value stores, the keychain and the instance lock, and
 * what happens when the disk refuses. Stores are opened a second time on the same path to tell
 * saved values from those merely in memory. Obstacles such as damaged files or links are planted
 * before the first use of the path they block.
 */
#include "Platform/Core/Folders.h"
#include "Platform/Core/InstanceLock.h"
#include "Platform/Core/KeyValueCache.h"
#include "Platform/Core/Keychain.h"
#include "Platform/Core/UserDefaults.h"
#include "support/Fixture.h"

#include <QDir>

#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using StorageTest = Fixture;

TEST_F(StorageTest, ValuesOutlastTheStoreAndKeepTheirKind)
{
    KeyValueStore store(homePath("store.json"));
    store.set("time", qint64(9007199254740993));
    store.set("service", "1");
    store.set("gone", true);
    store.remove("gone");

    // The first store is still alive here, so its values must have been written by set() itself
    // and not on destruction.
    const KeyValueStore reopened(homePath("store.json"));
    EXPECT_EQ(reopened.integer("time"), 9007199254740993);
    EXPECT_EQ(reopened.text("service"), "1");
    // The text "1" is not converted on reading.
    EXPECT_EQ(reopened.integer("service"), std::nullopt);
    EXPECT_FALSE(reopened.contains("gone"));
}

TEST_F(StorageTest, WritesFromSeveralThreadsAllLand)
{
    KeyValueStore store(homePath("store.json"));
    {
        // The threads join at the end of this scope, so the writes are over before the file is
        // reopened.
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
    // After damage the defaults must be writable again, without overwriting the bytes kept aside.
    EXPECT_TRUE(UserDefaults::shared().set("service", "1"));
    EXPECT_EQ(readFile(path + ".damaged").valueOr({}), R"({"service": )");
}

TEST_F(StorageTest, WithoutAFolderValuesLastForTheRun)
{
    // A plain file in the folder's place keeps anything from being created below it. set() then
    // reports false, yet the value can be read in this run, under its own cache name only.
    ASSERT_TRUE(writeFile(homePath(".local"), "a file where the folder should be"));

    EXPECT_FALSE(KeyValueCache::named("user").set("name", "Ada"));
    EXPECT_EQ(KeyValueCache::named("user").text("name"), "Ada");
    EXPECT_FALSE(KeyValueCache::named("other").contains("name"));
}

TEST_F(StorageTest, WithoutASecretServiceSecretsGoToAnOwnerOnlyFile)
{
    // The length is given because the first byte is zero and would end a C string; 0xFF is not
    // valid UTF-8 either, so the secret has to be kept as bytes.
    const QByteArray secret("\0\xff secret", 9);
    ASSERT_TRUE(Keychain::save("token", secret));
    // Clearing the defaults must leave the keychain's secrets alone.
    UserDefaults::shared().clear();

    EXPECT_EQ(Keychain::load("token"), secret);
    EXPECT_FALSE(QFile::permissions(Folders::support() + "/Keychain.json") & (QFile::ReadGroup | QFile::ReadOther));
    Keychain::remove("token");
    EXPECT_EQ(Keychain::load("token"), std::nullopt);
}

TEST_F(StorageTest, TheInstanceLockIsTakenOnlyOnAPlainFileOfItsOwn)
{
    const QString lockPath = Folders::support() + "/instance.lock";
    const QString outside = homePath("outside");
    ASSERT_TRUE(writeFile(outside, "keep"));
    // Taking the lock through any of these could touch something other than a lock file. The
    // refusal must differ from kHeld, or it would read as another running instance, and must name
    // the path.
    const struct {
        const char* what;
        std::function<bool()> plant;
    } cases[] = {
        {"a link to a file", [&] { return QFile::link(outside, lockPath); }},
        {"a dangling link", [&] { return QFile::link(homePath("nowhere"), lockPath); }},
        {"a second name of a file", [&] { return ::link(qPrintable(outside), qPrintable(lockPath)) == 0; }},
        {"a folder", [&] { return QDir().mkdir(lockPath); }},
        {"a pipe", [&] { return ::mkfifo(qPrintable(lockPath), 0600) == 0; }},
    };
    for (const auto& [what, plant] : cases) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(plant());
        const Result<std::unique_ptr<InstanceLock>> lock = InstanceLock::take();
        ASSERT_FALSE(lock);
        EXPECT_NE(lock.error().code, InstanceLock::kHeld);
        EXPECT_THAT(lock.error().message.toStdString(), testing::HasSubstr(lockPath.toStdString()));
        EXPECT_EQ(readFile(outside).valueOr({}), "keep");
        // Opening a dangling link with permission to create would make its target.
        EXPECT_FALSE(QFile::exists(homePath("nowhere")));
        // remove() does not take a folder, so rmdir() follows; the path must be free for the next
        // case.
        QFile::remove(lockPath) || QDir().rmdir(lockPath);
    }

    // Has to stay alive during the second take, as it holds the lock.
    const Result<std::unique_ptr<InstanceLock>> first = InstanceLock::take();
    ASSERT_TRUE(first);
    // Another process's lock is another open of the file, which a second open in this one stands for.
    EXPECT_EQ(InstanceLock::take().error().code, InstanceLock::kHeld);
}
