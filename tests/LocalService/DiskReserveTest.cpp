#include "LocalService/DiskReserve.h"
#include "LocalService/Database.h"
#include "LocalService/Resources.h"
#include "LocalService/Users.h"
#include "Platform/Core/Folders.h"
#include "Platform/Core/Http.h"
#include "Platform/Core/ImageCodec.h"
#include "Platform/Core/ObjectStorage.h"
#include "support/Pictures.h"
#include "support/Service/ServiceFixture.h"
#include "support/Service/Wire.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QTemporaryDir>

using LocalService::kDiskReserve;

namespace {

constexpr qint64 kMebibyte = 1 << 20;
/// "secret1", as the service keeps it.
constexpr char kSecretOneHash[] =
    "0123456789abcdef0123456789abcdef:014d9231219e5223647d89517dc9416a9ab99505f9d5147d2d20e198fe78fd21";

/// What a request answered: its HTTP status and the JSON's status and message.
struct Answer {
    int httpStatus = 0;
    int status = 0;
    QString message;

    bool operator==(const Answer&) const = default;
    friend std::ostream& operator<<(std::ostream& stream, const Answer& answer)
    {
        return stream << answer.httpStatus << ' ' << answer.status << " \"" << answer.message.toStdString() << '"';
    }
};

Answer answerOf(const Http::Response& response)
{
    const QJsonObject reply = response.json();
    return {response.status, reply["status"].toInt(), reply["message"].toString()};
}

} // namespace

class DiskReserveTest : public ServiceFixture {
protected:
    DiskReserveTest()
    {
        LocalService::Users users(service());
        const qint64 id = users.create({.telephone = "13800138000"});
        service().database().execute("UPDATE users SET password_hash = ? WHERE id = ?", {kSecretOneHash, id});
        ownerToken = issueToken(owner);
        photoId =
            LocalService::addResource(service(), owner.owner(), "a.png", ImageCodec::encodePng(subjectPhoto({80, 60})))
                .id;
        EXPECT_TRUE(writeFile(homePath("logs.zip"), "PK"));
    }

    ~DiskReserveTest() override { LocalService::setFreeDiskSpaceForTests(std::nullopt); }

    /// Uploads `size` bytes as the owner, under a grant asked for now.
    Http::Response upload(qint64 size)
    {
        const QJsonObject data =
            post("/app/glimmer/authorizations/oss", {{"filename", QJsonArray{"b.png"}}}, ownerToken)
                .json()["data"]
                .toObject();
        const QJsonObject credential = data["credential"].toObject();
        const ObjectStorage::Client client{service().url(),
                                           {credential["access_key_id"].toString(),
                                            credential["access_key_secret"].toString(),
                                            credential["security_token"].toString()}};
        return send(client.request({data["bucket"].toString(),
                                    data["objects"]["b.png"].toString(),
                                    QByteArray(size, 'x'),
                                    {{"callbackBody", "x:filename=b.png"}}}));
    }

    Http::Response logInAsGuest(const QString& device)
    {
        return post("/base/passport/v1/api/login", {{"type", 27}, {"device_hash", device}});
    }

    Http::Response logInByPassword()
    {
        return post("/base/passport/v1/api/login",
                    {{"type", 2}, {"telephone", "13800138000"}, {"password", "secret1"}});
    }

    /// Every file below the data folder, with its size, but for the database's, whose pages are used again.
    QMap<QString, qint64> storedFiles()
    {
        QMap<QString, qint64> files;
        const QString folder = service().dataPath({});
        for (QDirIterator entry(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); entry.hasNext();) {
            entry.next();
            if (!entry.fileName().startsWith("service.sqlite3"))
                files[entry.filePath()] = entry.fileInfo().size();
        }
        return files;
    }

    qint64 countOf(const QString& table)
    {
        return service().database().row("SELECT COUNT(*) AS count FROM " + table)->value("count").toLongLong();
    }

    /// What a body that would be spooled past the reserve is answered: what every other write is answered likewise.
    Answer spooledRefusal()
    {
        LocalService::setFreeDiskSpaceForTests(kDiskReserve + kMebibyte);
        const QByteArray body = "--b\r\nContent-Disposition: form-data; name=\"files\"; filename=\"a.zip\"\r\n\r\n" +
                                QByteArray(3 * kMebibyte, 'z') + "\r\n--b--\r\n";
        Wire wire(service(), "POST /base/support/v2/feedbacks HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                             "Content-Type: multipart/form-data; boundary=b\r\nContent-Length: " +
                                 QByteArray::number(body.size()) + "\r\n\r\n");
        wire.send(body);
        const int status = wire.status().value_or(0);
        const QJsonObject reply = QJsonDocument::fromJson(wire.body()).object();
        return {status, reply["status"].toInt(), reply["message"].toString()};
    }

    const LocalService::Caller owner{.id = 7, .isGuest = true};
    QString ownerToken;
    QString photoId;
};

TEST_F(DiskReserveTest, EveryWriteThatGrowsTheStoreKeepsTheReserveAndIsRefusedAsASpooledBodyIs)
{
    const Answer refused = spooledRefusal();
    ASSERT_EQ(refused.httpStatus, 500) << refused;
    const QMap<QString, qint64> filesBefore = storedFiles();
    const qint64 usersBefore = countOf("users");
    const qint64 tasksBefore = countOf("tasks");
    const QJsonObject report{{"device_hash", "d"}, {"os_version", "17"}};
    const struct {
        const char* name;
        /// What the disk has free.
        qint64 free;
        std::function<Http::Response()> send;
    } cases[] = {
        // Kept in memory as it arrives, and stored once it has come: its size counts then.
        {"an upload of 1 MiB - 1", kDiskReserve + kMebibyte / 2,
         [&] { return upload(LocalService::TlsServer::kLargestKeptInMemory - 1); }},
        {"an upload of 10 bytes", kDiskReserve - 1, [&] { return upload(10); }},
        {"an install report", kDiskReserve - 1, [&] { return post("/base/support/v2/client/collections", report); }},
        {"an attribution", kDiskReserve - 1,
         [&] {
             return post("/base/flyer/attributions/client", {{"device", QJsonObject{{"hash", "d"}}}});
         }},
        {"feedback", kDiskReserve - 1,
         [&] {
             return postForm("/base/support/v2/feedbacks",
                             {{"description", "It hums"}, {"files", Http::File{homePath("logs.zip")}}});
         }},
        {"a ticket", kDiskReserve - 1,
         [&] {
             return postForm("/api/support?action=common-submit-ticket",
                             {{"email", "a@b.co"}, {"problem_content", "Hello"}});
         }},
        {"a registration", kDiskReserve - 1,
         [&] {
             return post("/base/passport/v1/api/register", {{"telephone", "13800138001"},
                                                            {"country_code", "+86"},
                                                            {"password", "secret1"},
                                                            {"password_confirm", "secret1"}});
         }},
        {"a cut-out", kDiskReserve - 1,
         [&] {
             return post("/app/glimmer/tasks/segmentation", {{"source_resource_id", photoId}, {"type", 0}}, ownerToken);
         }},
    };
    for (const auto& each : cases) {
        LocalService::setFreeDiskSpaceForTests(each.free);
        EXPECT_EQ(answerOf(each.send()), refused) << each.name;
        settle();
    }

    EXPECT_EQ(storedFiles(), filesBefore);
    EXPECT_EQ(countOf("installs"), 0);
    EXPECT_EQ(countOf("attributions"), 0);
    EXPECT_EQ(countOf("users"), usersBefore);
    EXPECT_EQ(countOf("tasks"), tasksBefore);
}

TEST_F(DiskReserveTest, LoginsAndSmallRequestsAreServedWhileOnlyTheReserveIsFree)
{
    LocalService::setFreeDiskSpaceForTests(kDiskReserve / 2);
    const Http::Response guest = logInAsGuest("d");
    const QString guestToken = guest.json()["data"].toObject()["api_token"].toString();

    EXPECT_EQ(answerOf(guest), (Answer{200, 200, "success"}));
    EXPECT_EQ(answerOf(logInAsGuest("another")), (Answer{200, 200, "success"}));
    EXPECT_EQ(answerOf(logInByPassword()), (Answer{200, 200, "success"}));
    EXPECT_EQ(answerOf(post("/base/passport/v1/api/login", {{"type", 15}, {"api_token", guestToken}})),
              (Answer{200, 200, "success"}));
    EXPECT_EQ(answerOf(post("/base/passport/v1/api/captcha",
                            {{"telephone", "13800138000"}, {"country_code", "+86"}, {"scene", "login"}})),
              (Answer{200, 200, "success"}));
    EXPECT_EQ(answerOf(post("/app/glimmer/authorizations/oss", {{"filename", QJsonArray{"b.png"}}}, guestToken)).status,
              200);
    EXPECT_EQ(send({.url = service().url("/base/support/location")}).status, 200);
}

TEST_F(DiskReserveTest, ADiskAllButFullRefusesEveryWriteAsASpooledBodyButServesWhatItHasAndStartsAgain)
{
    const Answer refused = spooledRefusal();
    const QString photo = LocalService::findResource(service(), photoId)->file;
    const auto served = [&] {
        return send({.url = service().url("/base/support/location")}).status == 200 &&
               send({.url = QUrl(service().fileUrl(photo))}).status == 200;
    };
    for (const qint64 free : {LocalService::kDiskFloor - 1, qint64{0}}) {
        LocalService::setFreeDiskSpaceForTests(free);

        EXPECT_EQ(answerOf(logInAsGuest("d")), refused) << free;
        EXPECT_EQ(answerOf(logInByPassword()), refused) << free;
        EXPECT_TRUE(served()) << free;
    }

    stopService();
    startService();

    EXPECT_TRUE(served());
    EXPECT_EQ(answerOf(logInAsGuest("d")), refused);
    LocalService::setFreeDiskSpaceForTests(kDiskReserve);
    EXPECT_EQ(answerOf(logInAsGuest("d")).status, 200);
}

TEST_F(DiskReserveTest, ATaskWhoseResultsFindOnlyTheReserveFreeEndsBusyAndStoresNothing)
{
    const QMap<QString, qint64> filesBefore = storedFiles();
    // The disk fills as the task is worked on, after it was taken.
    scripting().scriptTasks([](const QString&) { LocalService::setFreeDiskSpaceForTests(kDiskReserve - 1); });

    const QJsonObject created =
        post("/app/glimmer/tasks/segmentation", {{"source_resource_id", photoId}, {"type", 0}}, ownerToken).json();
    settle();
    const QString poll = "/app/glimmer/tasks/segmentation/" + QString::number(created["data"]["task_id"].toInteger());
    Http::Request request{.url = service().url(poll)};
    request.setHeader("Authorization", "Bearer " + ownerToken.toUtf8());
    const QJsonObject task = send(request).json()["data"].toObject();

    EXPECT_EQ(task["state"], -1);
    EXPECT_EQ(task["reason"], "busy");
    EXPECT_EQ(storedFiles(), filesBefore);
}

TEST(DiskFullTest, TheDatabaseFindingItsDiskFullSaysSoApartFromOtherFailures)
{
    const QTemporaryDir folder;
    LocalService::Database database(folder.filePath("service.sqlite3"));
    database.execute("CREATE TABLE pictures (content BLOB)");
    // As a disk would, on the one connection that this thread's statements take in turn.
    database.execute("PRAGMA max_page_count = 2");

    EXPECT_THROW(database.execute("INSERT INTO pictures VALUES (?)", {QByteArray(64 << 10, 'a')}),
                 LocalService::DiskFull);
    try {
        database.execute("INSERT INTO nowhere VALUES (1)");
        ADD_FAILURE() << "A missing table was taken";
    } catch (const LocalService::DiskFull&) {
        ADD_FAILURE() << "A missing table was called a full disk";
    } catch (const std::runtime_error&) {
    }
}
