/*
 * Checks the log writers, the masking of secrets and the decoder that turns a folder of logs into
 * readable text. Each case starts with the clock frozen shortly before midnight, writes through
 * the log functions or lays out files under the home folder, then compares whole file contents.
 * Because the time is fixed, stamps and file names can be spelled out exactly. The helpers build a
 * day file's path and turn a missing file into a visible text instead of an error.
 */
#include "Platform/Core/Folders.h"
#include "QFCommonTools/QFCommonTools.h"
#include "support/Fixture.h"

#include <thread>

using namespace QFCommonTools;

class LogTest : public Fixture {
protected:
    // The clock stops 51 seconds before midnight, so advancing it by two minutes moves to March 2
    // while the start-up day stays March 1.
    LogTest() { Clock::freeze(QDateTime({2026, 3, 1}, {23, 59, 9})); }

    static QString dayFile(const QString& folder = ".")
    {
        return logDirectoryPath() + '/' + folder + "/2026-03-01.txt";
    }
    static QString text(const QString& path) { return readFile(path).valueOr("(missing)"); }
};

TEST_F(LogTest, EntriesGoToTheFilesOfTheStartUpDay)
{
    logNet("x");
    advance(2min);
    logE("late");
    // With its file gone, the next crash entry has nowhere to go: writing must not create the file
    // again.
    QFile::remove(dayFile("CrashLog"));
    logCrash("dropped");

    EXPECT_EQ(text(dayFile("NetLog")), "\n[2026-03-01 23:59:09:009] Net- x\n");
    EXPECT_TRUE(text(dayFile()).startsWith("\n[2026-03-01 23:59:09:009] INFO- DeviceName: "));
    // The late entry carries the stamp of March 2 yet stands in the file of March 1.
    EXPECT_TRUE(text(dayFile()).endsWith(" AppVersion: 1.0.0\n\n[2026-03-02 00:01:09:009] ERROR- late\n"));
    EXPECT_FALSE(QFile::exists(dayFile("CrashLog")));
}

TEST_F(LogTest, EntriesFromManyThreadsLandWhole)
{
    const QString message(20'000, '.');
    std::vector<std::jthread> writers;
    for (int count = 0; count < 8; ++count)
        writers.emplace_back(logI, message);
    // Destroying a jthread joins it, so the eight writers have finished before the file is read.
    writers.clear();

    EXPECT_EQ(text(dayFile()).count("INFO- " + message + '\n'), 8);
    EXPECT_EQ(text(dayFile()).count("DeviceName"), 1);
}

TEST_F(LogTest, WithoutADocumentsFolderNothingIsMade)
{
    // A plain file named .local stops folders from being created beneath that path.
    ASSERT_TRUE(writeFile(homePath(".local"), "a file in the way"));

    logI("lost");

    EXPECT_EQ(logDirectoryPath(), "");
    // An empty log directory joined with a file name would point at the file system root, so
    // nothing may appear there.
    EXPECT_FALSE(QFile::exists("/2026-03-01.txt") || QFile::exists("/NetLog") || QFile::exists("/Log"));
}

TEST_F(LogTest, SecretsAreMaskedInEveryForm)
{
    const std::pair<QString, QString> cases[] = {
        {R"({"password":"a \" b","password_confirm": "c","email":"e"})",
         R"({"password":***,"password_confirm": ***,"email":"e"})"},
        {R"({"captcha":123456,"Token":"t","id_token":"i","access_secret":"s","code":"c"})",
         R"({"captcha":***,"Token":***,"id_token":***,"access_secret":***,"code":***})"},
        {R"({"inner":"{\"access_token\":\"t\",\"id\":\"1\"}"})", R"({"inner":"{\"access_token\":***,\"id\":\"1\"}"})"},
        {"GET /my?api_token=v2%2C42&page=1&code=c", "GET /my?api_token=***&page=1&code=***"},
        {"x-oss-security-token: t\nAuthorization: Bearer b", "x-oss-security-token: ***\nAuthorization: Bearer ***"},
        {R"({"device_hash":"d","device":{"hash":"h","model":"m"}})",
         R"({"device_hash":***,"device":{"hash":***,"model":"m"}})"},
        {"GET /users/1?device_hash=d&language=en", "GET /users/1?device_hash=***&language=en"},
        {"DeviceName: vm DeviceUUID: d DeviceModel:  iPhone", "DeviceName: vm DeviceUUID: *** DeviceModel:  iPhone"},
    };
    for (const auto& [plain, masked] : cases)
        EXPECT_EQ(maskSecrets(plain), masked);
    // A numeric code, a longer key such as country_code and a path that merely contains captcha
    // must come through unchanged.
    for (const char* harmless : {R"({"country_code":"86","code":404})", "POST v1/api/captcha\n  a: b", "code: 500"})
        EXPECT_EQ(maskSecrets(harmless), harmless);
}

TEST_F(LogTest, TheDecoderDecryptsWhatItCanAndCopiesTheRest)
{
    // Three pieces joined by five dashes: "abc" is kept, the cipher becomes "def", and QUJD is
    // valid Base64 but too short for an AES block, so it is copied. Together they give
    // "abcdefQUJD".
    const QByteArray pieces = "abc-----" + aesEncrypt("def", "MockMockMockMock")->toUtf8() + "-----QUJD";
    ASSERT_TRUE(writeFile(homePath("in/NetLog/day.txt"), pieces) && writeFile(homePath("in/day.TXT"), pieces));

    testing::internal::CaptureStdout();
    loadLogDecodeFile(homePath("in"), homePath("out"));

    // Only the piece that is Base64 but no whole cipher says so.
    EXPECT_EQ(QString::fromStdString(testing::internal::GetCapturedStdout()).count('\n'), 1);
    EXPECT_EQ(text(homePath("out/Log/NetLog/day.txt")), "abcdefQUJD");
    EXPECT_EQ(text(homePath("out/Log/day.TXT")), pieces);
    EXPECT_FALSE(QFile::exists(homePath("in")));

    logI("own");
    // An empty source stands for the program's own log folder, which is copied and stays in place.
    loadLogDecodeFile({}, homePath("own"));
    EXPECT_EQ(text(homePath("own/Log/2026-03-01.txt")), text(dayFile()));
}

TEST_F(LogTest, TheDecoderKeepsASourceThatHasNotSafelyArrived)
{
    ASSERT_TRUE(writeFile(homePath("in/a.zip"), "new") && writeFile(homePath("taken/Log/a.zip"), "old"));

    // The targets are a folder that already holds another a.zip, a path that is a file, and a
    // folder inside the source itself. In each case the source file must survive.
    for (const char* target : {"taken", "in/a.zip", "in/inside"}) {
        loadLogDecodeFile(homePath("in"), homePath(target));
        EXPECT_EQ(text(homePath("in/a.zip")), "new") << target;
    }
    EXPECT_EQ(text(homePath("in/inside/Log/a.zip")), "new");
}
