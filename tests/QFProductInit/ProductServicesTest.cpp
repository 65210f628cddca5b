/*
 * Drives the install report, the version check and the feedback form from call to callback against
 * a local service. Small helpers wait for each callback, and the checks then look at the answer,
 * at the request as it arrived or at what the service stored. For a feedback, the sent zip is
 * unpacked and read back as a map from path to content. Scripted replies separate the HTTP status
 * from the status in the body, since the latter decides. One case runs without the fixture to show
 * the state before set-up.
 */
#include "Platform/Core/Folders.h"
#include "Platform/Core/Zip.h"
#include "QFCommonTools/QFNetwork.h"
#include "QFProductInit/QFProductInit.h"
#include "support/Tools/ToolsFixture.h"

#include <QDirIterator>

using testing::Contains;
using testing::Key;
using testing::Not;

class ProductServicesTest : public ToolsFixture {
protected:
    using Files = std::map<QString, QByteArray>;

    // The base fixture is constructed first, so the product is set up on tools and a service that
    // are already in place.
    ProductServicesTest() { QFProductInit::setup(12); }

    // A success carries a number: against the real service 1 for the first report and 0 for a
    // repeated one.
    QFResult<int> report()
    {
        return resultOf<QFResult<int>>([](auto done) { QFProductInit::startReport(100, 200, done); });
    }

    std::optional<QFVersionContent> checkVersion()
    {
        return resultOf<std::optional<QFVersionContent>>([](auto done) {
            QFProductInit::versionUpdate({}, [done](bool isSuccess, const auto& content) {
                // The success flag and the content must agree on every call, so callers need to
                // look at the optional alone.
                EXPECT_EQ(isSuccess, content.has_value());
                done(content);
            });
        });
    }

    bool sendFeedback(const QList<QFOSSFileConvertible>& images = {}, const QList<QUrl>& attachments = {})
    {
        return resultOf<bool>(
            [&](auto done) { QFProductInit::startFeedback("a@b.co", "太好了", images, attachments, done); });
    }

    // Unpacks the zip of the latest feedback and maps relative paths to contents. It needs a
    // feedback that has already arrived.
    Files lastArchive()
    {
        const QDir folder(homePath("unpacked"));
        // Clears what an earlier call unpacked, otherwise old files would be counted as part of
        // the new archive.
        QFCommonTools::deleteFile(folder.path());
        EXPECT_TRUE(writeFile(homePath("sent.zip"), lastRequest("feedbacks").part("files")->content));
        EXPECT_TRUE(Zip::unpack(homePath("sent.zip"), folder.path()));
        Files files;
        for (QDirIterator item(folder.path(), QDir::Files, QDirIterator::Subdirectories); item.hasNext();) {
            const QString path = item.next();
            files[folder.relativeFilePath(path)] = *readFile(path);
        }
        return files;
    }

    // Encrypts a scripted reply with the configured key, because the report's reader decrypts the
    // body before looking at its status.
    static QByteArray encrypted(const QString& json)
    {
        return QFCommonTools::aesEncrypt(json, Settings::text("app/aes_key"))->toUtf8();
    }
};

TEST(ProductSetUpTest, BeforeItEveryServiceFailsAtOnce)
{
    // Captured by reference and read right after the calls without any waiting, so the callbacks
    // must run before each call returns.
    int failures = 0;
    QFProductInit::updateAppType("ads");
    QFProductInit::startReport(0, 0, [&](const auto& result) { failures += result.error() == QFError{"App未初始化"}; });
    QFProductInit::startFeedback("", "", {}, {}, [&](bool isSent) { failures += !isSent; });
    QFProductInit::versionUpdate({}, [&](bool isSuccess, const auto& content) { failures += !isSuccess && !content; });

    EXPECT_EQ(failures, 3);
    EXPECT_FALSE(QFProductInit::getAppConfig());
}

TEST_F(ProductServicesTest, TheServiceVerifiesAndDecryptsTheInstallReport)
{
    // The device family is appended to the app type, which turns "ads" into "ads-iPad" below.
    Settings::set("device/family", "iPad");
    QFProductInit::updateAppType("ads");

    EXPECT_EQ(report().valueOr(-1), 1);
    EXPECT_EQ(report().valueOr(-1), 0);

    // The service keeps the report as decrypted JSON text, so reading it back proves that it could
    // open what was sent.
    const QJsonObject stored =
        *QFCommonTools::jsonToDic(service().database().row("SELECT report FROM installs")->first().toString());
    EXPECT_EQ(stored.size(), 12);
    EXPECT_EQ(stored["product_id"], 12);
    EXPECT_EQ(stored["apptype"], "ads-iPad");
    EXPECT_EQ(stored["end_time"], 200);
    EXPECT_EQ(stored["idfa"], "00000000-0000-0000-0000-000000000000");
    // The field name is in the stored report but not in the raw body, which shows that the body
    // travelled encrypted.
    EXPECT_FALSE(lastRequest().body.contains("product_id"));
    EXPECT_EQ(lastRequest().header("Authorization"), "");

    // Once the key no longer matches the one the service expects, the report is refused with the
    // general message.
    Settings::set("app/key", "another-key");
    EXPECT_EQ(report().error(), QFError{"安装上报失败"});
}

TEST_F(ProductServicesTest, ReportAndFeedbackNameTheFirstPreferredLanguage)
{
    // The locale differs from both language lists, so a value taken from it by mistake would be
    // noticed.
    Settings::set("device/locale", "en-US");
    // With no preferred language the report holds null, while the feedback falls back to
    // zh-Hans-CN.
    const std::pair<const char*, QJsonValue> cases[] = {{"pt-BR, en", "pt-BR"}, {"", QJsonValue::Null}};
    for (const auto& [languages, first] : cases) {
        Settings::set("device/languages", languages);
        ASSERT_TRUE(report() && sendFeedback());
        const QString stored = service().database().row("SELECT report FROM installs")->first().toString();
        EXPECT_EQ(QFCommonTools::jsonToDic(stored)->value("os_language"), first) << languages;
        const LocalService::Request sent = lastRequest("feedbacks");
        // toString() returns its argument for the null value, so one expression covers both the
        // named language and the fallback.
        for (const char* field : {"pro_language", "os_language"})
            EXPECT_EQ(sent.value(field), first.toString("zh-Hans-CN")) << languages << ' ' << field;
    }
}

TEST_F(ProductServicesTest, OnlyTheDecryptedStatusDecidesAReport)
{
    // HTTP 500 is ignored since the decrypted status is 200. The reply names no type, so the
    // result is 0.
    script("collections", Script::reply({.httpStatus = 500, .body = encrypted(R"({"status":200})")}), 1);
    EXPECT_EQ(report().valueOr(-1), 0);
    // A status given as text does not count as 200, even with usable data beside it.
    script("collections", Script::body(encrypted(R"({"status":"200","data":{"type":1}})")), 1);
    EXPECT_EQ(report().error().message, "安装上报失败");
    script("collections", Script::stall(), 1);
    // A transport failure adds its own reason to the general message.
    EXPECT_EQ(report().error().message, "安装上报失败：The request timed out.");
}

TEST_F(ProductServicesTest, WithoutKeysTheReportGoesOutAsPlainJson)
{
    // Sets the tools up again with empty keys, which switches encryption off for both the request
    // and the reply.
    QFCommonTools::setup(12, false, {}, {});
    script("collections", Script::body(R"({"status":200,"type":5,"data":{"type":1}})"));

    // The type is read from the top level of the reply: 5, not the 1 inside data.
    EXPECT_EQ(report().valueOr(-1), 5);
    EXPECT_EQ(lastRequest().value("apptype"), "appstore");
    EXPECT_EQ(lastRequest().header("X-Encrypt"), "");
}

TEST_F(ProductServicesTest, TheVersionRecordTakesWhatIsUsable)
{
    const QFVersionContent latest = checkVersion().value();
    EXPECT_EQ(lastRequest().target,
              "/base/support/v2/client/updates/12?apptype=appstore&language=en&platform=ios&version=1.0.0");
    EXPECT_EQ(latest.installType, "normal");
    EXPECT_EQ(latest.audit, 1);
    EXPECT_TRUE(latest.version && latest.content && latest.url);

    // The audit status is text and the first change log entry is empty. Both fields stay unset
    // while the version is still used, and the second entry does not fill in for the first.
    script("updates",
           Script::body(R"({"status":200,"data":{"version":"2","audit_status":"1","change_log":[{},{"en":"x"}]}})"));
    const QFVersionContent odd = checkVersion().value();
    EXPECT_EQ(odd.version, "2");
    EXPECT_FALSE(odd.audit || odd.content);

    // A status of 200 with a list as its data is no version record, so it fails just like a
    // refused request.
    for (const Script& failure : {Script::body(R"({"status":200,"data":[]})"), Script::fail()}) {
        script("updates", failure);
        EXPECT_FALSE(checkVersion());
    }
}

TEST_F(ProductServicesTest, AFeedbackHoldsTheLogsAndItsOwnAttachmentsButNoSecret)
{
    // Places the marker SECRET in both the login's password and the token it returns, so that
    // unmasked logs would contain it.
    script("login", Script::reply(Reply::success(QJsonObject{{"api_token", "v2,42,SECRET"}})));
    QFNetwork::shared().request({QFBaseDomainType::common(QFCommonDomainType::user),
                                 {"v1/api/login", Http::Method::Post, {{"password", "SECRET word"}}}},
                                {});
    // The login has to be finished and logged before a feedback collects the logs.
    settle();
    ASSERT_TRUE(writeFile(homePath("uploads/0.jpg"), "attached") && writeFile(homePath("picture.png"), "by path"));

    // The first feedback attaches picture.png. The second must not inherit it, which the missing
    // addFile/picture.png shows later.
    EXPECT_TRUE(sendFeedback({QByteArray("earlier")}, {QUrl::fromLocalFile(homePath("picture.png"))}));
    EXPECT_TRUE(sendFeedback({homePath("picture.png"), homePath("missing")},
                             {QUrl::fromLocalFile(homePath("uploads/")), QUrl::fromLocalFile(homePath("missing"))}));

    const Files files = lastArchive();
    EXPECT_EQ(files.size(), 4);
    // Whatever is named like a picture goes before the pictures are written, attached logs too.
    EXPECT_THAT(files, Not(Contains(Key("addFile/uploads/0.jpg"))));
    EXPECT_THAT(files, Not(Contains(Key("addFile/picture.png"))));
    // The picture is stored under a name the test does not fix, so it is found by its content.
    EXPECT_THAT(files, Contains(testing::Pair(testing::_, "by path")));
    EXPECT_TRUE(files.at("NetLog/" + QFCommonTools::currentTimeToString("yyyy-MM-dd") + ".txt").contains("api/login"));
    // Searches every file of the archive for the marker, the bearer token and the device's id.
    for (const auto& [name, content] : files)
        EXPECT_FALSE(content.contains("SECRET") || content.contains(bearerToken().toUtf8()) ||
                     content.contains(QFCommonTools::deviceUUID().toUtf8()))
            << name.toStdString();

    const LocalService::Request sent = lastRequest("feedbacks");
    EXPECT_EQ(sent.value("description"), "太好了");
    EXPECT_EQ(sent.value("os_resolution"), "1624x750");
    EXPECT_EQ(sent.parts.last().contentType, "application/zip");
    // Each of the two feedbacks has a folder of its own at the service.
    EXPECT_EQ(QDir(service().dataPath("feedback")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
}

TEST_F(ProductServicesTest, AFeedbackHasTakenItsFilesWhenTheCallReturns)
{
    ASSERT_TRUE(writeFile(homePath("outbox/note.txt"), "attached") && writeFile(homePath("picture.png"), "drawn"));
    bool isSent = false;

    QFProductInit::startFeedback("a@b.co", "gone", {homePath("picture.png")}, {QUrl::fromLocalFile(homePath("outbox"))},
                                 [&](bool sent) { isSent = sent; });
    // The sources vanish before settle() lets the sending go on, so their content must have been
    // taken during the call itself.
    QFCommonTools::deleteFile(homePath("outbox"));
    QFCommonTools::deleteFile(homePath("picture.png"));
    settle();

    ASSERT_TRUE(isSent);
    const Files files = lastArchive();
    EXPECT_EQ(files.at("addFile/outbox/note.txt"), "attached");
    EXPECT_THAT(files, Contains(testing::Pair(testing::_, "drawn")));
}

TEST_F(ProductServicesTest, OnlyTheBodysStatusDecidesAFeedback)
{
    // As with the report, a body status of 200 outweighs HTTP 500. An unreadable body, another
    // status and a dropped connection all fail.
    script("feedbacks", Script::reply({.httpStatus = 500, .body = R"({"status":200})"}), 1);
    EXPECT_TRUE(sendFeedback());
    for (const Script& failure : {Script::nonsense(), Script::body(R"({"status":403})"), Script::drop()}) {
        script("feedbacks", failure);
        EXPECT_FALSE(sendFeedback());
    }
}
