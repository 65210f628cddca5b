/*
 * Drives the local service with requests that are too large, too many, too slow, malformed or made
 * for the wrong caller, and checks what it answers, what it stores and how much time and memory it
 * takes. Requests go out either through Wire, which controls the exact bytes and when they are
 * sent, or through the fixture's HTTP calls, which send them whole. A recurring tool is a head
 * that declares a body which is never sent, so that the answer must come from the head. The
 * service runs in the test's own process, which lets the tests look into its database, data
 * folder, open descriptors and resident memory. Two derived fixtures add denied memory and short
 * deadlines; with the first, whether a client connects before or after the denial decides what is
 * tested.
 */
#include "LocalService/MemoryReserve.h"
#include "LocalService/Service.h"
#include "LocalService/Users.h"
#include "Platform/Core/Folders.h"
#include "Platform/Core/Http.h"
#include "Platform/Core/ImageCodec.h"
#include "Platform/Core/ObjectStorage.h"
#include "support/Service/ServiceFixture.h"
#include "support/Service/Wire.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QRandomGenerator>
#include <QTimeZone>

#include <thread>

using namespace std::chrono;

namespace {

// Decimal, unlike the binary sizes written as shifts further down: 2 * kMegabyte is 2,000,000
// bytes, a little less than 2 MiB.
constexpr qint64 kMegabyte = 1'000'000;
// Holds the method and path without the version, so that headOf can take it as it is, while tests
// that write their own head append " HTTP/1.1" or another version.
const QByteArray kLogin = "POST /base/passport/v1/api/login";

/// What a refusal says: the object store's code, else the envelope's message.
QString gistOf(const QByteArray& reply)
{
    // Static, so the pattern is compiled once and not for each reply.
    static const QRegularExpression code("<Code>(\\w+)</Code>");
    const QRegularExpressionMatch match = code.match(QString::fromUtf8(reply));
    // A reply that is neither such XML nor JSON gives an empty string, so the comparison in the
    // test fails with the case's name and nothing is dereferenced.
    return match.hasMatch() ? match.captured(1) : QJsonDocument::fromJson(reply)["message"].toString();
}

/// Resident memory says little under the address sanitizer, which keeps what was freed in quarantine for a while, or
/// the thread sanitizer, whose shadow of each page touched grows with it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kIsMemoryMeasured = false;
#else
constexpr bool kIsMemoryMeasured = true;
#endif

/// Of this process, in which the service runs.
qint64 residentBytes()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // Cuts the number out of a line such as "VmRSS:   51200 kB": what follows the label, up to the
    // first "kB", trimmed, is 51200. The kernel's kB is 1024 bytes, so the result is 52,428,800.
    return QString(status.readAll()).section("VmRSS:", 1).section("kB", 0, 0).trimmed().toLongLong() * 1024;
}

} // namespace

using IntakeTest = ServiceFixture;

// Sends heads alone. If the service waited for a declared body before it decided, no status would
// come, so each expected status also proves that the decision was made early.
TEST_F(IntakeTest, ARequestOverItsRoutesLimitOrNotForItsCallerIsRefusedBeforeItsBodyIsSent)
{
    const QByteArray json = "Content-Type: application/json\r\n";
    const QByteArray form = "Content-Type: multipart/form-data; boundary=b\r\n";
    const QByteArray wrongToken = "Authorization: Bearer wrong\r\n";
    // The three tokens differ in one respect each: one is not valid, one belongs to a guest, and
    // one belongs to user 2, while the paths below name user 1.
    const QByteArray guest = "Authorization: Bearer " + issueToken({.id = 1, .isGuest = true}).toUtf8() + "\r\n";
    const QByteArray otherUser = "Authorization: Bearer " + issueToken({.id = 2}).toUtf8() + "\r\n";
    const QByteArray avatar = "POST /base/passport/v1/api/users/1/avatar";
    // The expected status is that of HTTP. Refusals that depend on the account come as HTTP 200
    // with the reason in the envelope's message, so those rows need a message to tell them from
    // success. The boundary of 71 characters is one over the limit that its message names.
    const struct {
        const char* name;
        QByteArray head;
        int status;
        const char* message = nullptr;
    } cases[] = {
        {"JSON", headOf(kLogin, 2 * kMegabyte, json), 413},
        {"a form", headOf("POST /api/support", 2 * kMegabyte, form), 413},
        {"a body where none is expected", headOf("GET /base/support/location", 2 * kMegabyte), 413},
        {"an upload", headOf("PUT /mattecraft/guest:1/a.png", LocalService::kLargestPicture + 1), 413},
        {"feedback", headOf("POST /base/support/v2/feedbacks", 200 * kMegabyte, form), 413},
        {"a picture with a wrong token", headOf(avatar, 50 * kMegabyte, form + wrongToken), 401},
        {"a guest's picture", headOf(avatar, 50 * kMegabyte, form + guest), 200, "A guest has no account"},
        {"a picture for another's account", headOf(avatar, 50 * kMegabyte, form + otherUser), 200,
         "This is not your account"},
        {"a guest's profile", headOf("PUT /base/passport/v1/api/users/1", 500'000, json + guest), 200,
         "A guest has no account"},
        {"a form whose boundary is longer than MIME allows",
         headOf("POST /base/support/v2/feedbacks", 50 * kMegabyte,
                "Content-Type: multipart/form-data; boundary=" + QByteArray(71, 'b') + "\r\n"),
         400, "A form's boundary has at most 70 characters"},
    };
    for (const auto& each : cases) {
        Wire wire(service(), each.head);
        EXPECT_EQ(wire.status(), each.status) << each.name;
        // Rows without a message, such as the 413 ones, are judged by their status alone.
        if (each.message) {
            EXPECT_EQ(QJsonDocument::fromJson(wire.body()).object()["message"].toString(), each.message) << each.name;
        }
    }
}

// Sends each request twice, once as a head that promises 500,000 bytes and once complete with its
// few bytes, and expects the same refusal. A check made only on the early path or only in the
// handler would make the two differ.
TEST_F(IntakeTest, ASmallBodyMeetsTheSameRefusalFromItsHeadAsALargeOne)
{
    const QString guest = issueToken({.id = 1, .isGuest = true});
    // An upload has to be signed, so a guest first asks for a grant. Its credential signs the
    // store requests below, and its bucket and object key say where this guest may upload.
    Http::Request grant{.method = Http::Method::Post, .url = service().url("/app/glimmer/authorizations/oss")};
    grant.setHeader("Authorization", "Bearer " + guest.toUtf8());
    grant.setJsonBody({{"filename", QJsonArray{"a.png"}}});
    const QJsonObject granted = send(grant).json()["data"].toObject();
    const QJsonObject credential = granted["credential"].toObject();
    const ObjectStorage::Client store{service().url(),
                                      {credential["access_key_id"].toString(),
                                       credential["access_key_secret"].toString(),
                                       credential["security_token"].toString()}};
    // Signs the request once and returns a function that puts a chosen length into its head. The
    // large and the small variant of a case therefore differ in their declared length and not in
    // their signature or key.
    const auto upload = [&](const QString& key, const QString& fileName) {
        const Http::Request request = store.request(
            {granted["bucket"].toString(), key, QByteArray(), {{"callbackBody", "x:filename=" + fileName}}});
        return [request](qint64 length) { return headOf(request, length); };
    };
    const QString ownKey = granted["objects"]["a.png"].toString();
    // Does the same for routes that take a bearer token. The returned function captures by value,
    // since the arguments are gone by the time the loop calls it.
    const auto signedIn = [](const QByteArray& requestLine, const QString& token, const QByteArray& type) {
        const QByteArray headers = "Authorization: Bearer " + token.toUtf8() + "\r\nContent-Type: " + type + "\r\n";
        return [=](qint64 length) { return headOf(requestLine, length, headers); };
    };
    const QByteArray form =
        "--b\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.png\"\r\n\r\nx\r\n--b--\r\n";
    const QByteArray formType = "multipart/form-data; boundary=b";
    // In the upload rows the gist is the object store's error code; in the others it is the
    // envelope's message. The name of 256 characters goes with the guest's own key, so that
    // ownership can't be what refuses it.
    const struct {
        const char* name;
        std::function<QByteArray(qint64 length)> head;
        QByteArray body;
        int status;
        const char* gist;
    } cases[] = {
        {"an upload to another owner's key", upload("guest:2/a.png", "a.png"), "pixels", 403, "AccessDenied"},
        {"an upload with too long a name", upload(ownKey, QString(256, 'a')), "pixels", 400, "InvalidArgument"},
        {"a guest's profile", signedIn("PUT /base/passport/v1/api/users/1", guest, "application/json"),
         R"({"nickname": "Ada"})", 200, "A guest has no account"},
        {"a picture for another's account",
         signedIn("POST /base/passport/v1/api/users/2/avatar", issueToken({.id = 1}), formType), form, 200,
         "This is not your account"},
        {"a grant under a wrong token", signedIn("POST /app/glimmer/authorizations/oss", "wrong", "application/json"),
         R"({"filename": ["a.png"]})", 401, "Unauthorized"},
    };
    for (const auto& each : cases) {
        // Larger than is read before a refusal, and within every route's limit.
        Wire large(service(), each.head(500'000));
        // Here the declared length is the real one, for example 6 for "pixels", and the body
        // follows in the same send.
        Wire small(service(), each.head(each.body.size()) + each.body);

        EXPECT_EQ(large.status(), each.status) << each.name;
        EXPECT_EQ(small.status(), each.status) << each.name;
        EXPECT_EQ(gistOf(large.body()), QString(each.gist)) << each.name;
        EXPECT_EQ(gistOf(small.body()), QString(each.gist)) << each.name;
    }
    // Ten refused requests, two for each of the five cases, must not have left a single resource
    // behind.
    EXPECT_EQ(service().database().row("SELECT COUNT(*) AS count FROM resources")->value("count"), 0);
}

// Pins down the order of the checks: a method that the service doesn't know gives 501 even on an
// unknown path, a known method on an unknown path gives 404, and a known method that the path
// doesn't take gives 405 with the Allow header. Methods are case-sensitive, so "get" counts as
// unknown.
TEST_F(IntakeTest, AMethodThatThePathDoesNotTakeIsRefusedFromItsHeadAndAPathThatNoRouteHasIsNotFound)
{
    const QByteArray location = "/base/support/location";
    // Drops the method: the space is at index 4 of "POST /base/...", so the path starts at index
    // 5.
    const QByteArray login = kLogin.sliced(kLogin.indexOf(' ') + 1);
    const struct {
        QByteArray requestLine;
        int status;
        QByteArray allow;
    } cases[] = {
        {"FOO " + location, 501, {}},
        {"get " + location, 501, {}},
        {"FOO /nowhere", 501, {}},
        {"DELETE " + location, 405, "GET, HEAD"},
        {"OPTIONS " + location, 405, "GET, HEAD"},
        {"POST " + location, 405, "GET, HEAD"},
        {"GET " + login, 405, "POST"},
        {"HEAD " + login, 405, "POST"},
        {"POST /base/passport/v1/api/users/1", 405, "GET, HEAD, PUT, DELETE"},
        {"DELETE /nowhere", 404, {}},
    };
    const QByteArray json = "Content-Type: application/json\r\n";
    const QByteArray body = R"({"type": 27, "device_hash": "d"})";
    for (const auto& [requestLine, status, allow] : cases) {
        Wire small(service(), headOf(requestLine, body.size(), json) + body);
        EXPECT_EQ(small.status(), status) << requestLine.constData();
        // Rows that expect no Allow header compare with an empty value, so a 501 or 404 that
        // carried one would fail here.
        EXPECT_EQ(small.header("Allow"), allow) << requestLine.constData();
        // The unknown path is tried with its complete body only; this test does not ask for an
        // early answer to it.
        if (status == 404)
            continue;
        // Larger than is read before a refusal, and never sent: only a refusal from its head answers it.
        Wire large(service(), headOf(requestLine, 500'000, json));
        EXPECT_EQ(large.status(), status) << requestLine.constData() << ", large";
        EXPECT_EQ(large.header("Allow"), allow) << requestLine.constData() << ", large";
        // A reply to HEAD has no body, so there is no envelope whose status could be compared.
        if (!requestLine.startsWith("HEAD ")) {
            EXPECT_EQ(QJsonDocument::fromJson(large.body())["status"], status) << requestLine.constData();
        }
    }
}

// A body in chunks declares no total length, so the head can't give it away and the limit has to
// be applied while the chunks arrive.
TEST_F(IntakeTest, ABodyInChunksIsCutOffAtItsRoutesLimit)
{
    Wire wire(service(), kLogin + " HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n");
    // The size line is hexadecimal: 10000 is 65,536 bytes, the same as 0x10000. All 64 chunks
    // would make 4 MiB, more than the 2,000,000 bytes that the login route refuses by their
    // declared length.
    const QByteArray chunk = "10000\r\n" + QByteArray(0x10000, 'a') + "\r\n";
    // Stops early once a send fails, which is how the client notices that the service has closed
    // the connection.
    for (int count = 0; count < 64 && wire.send(chunk); ++count) {
    }
    // Ends the body properly if the loop ran to its end, so that the reply can't be put down to an
    // unfinished message.
    wire.send("0\r\n\r\n");

    EXPECT_EQ(wire.status(), 413);
}

TEST_F(IntakeTest, ASmallRequestIsAnsweredPromptlyBesideAHugeLogin)
{
    std::thread sender([this] {
        const qint64 length = 250 * kMegabyte;
        Wire wire(service(), headOf(kLogin, length, "Content-Type: application/json\r\n"));
        const QByteArray start = R"({"type": 27, "device_hash": ")";
        const QByteArray piece(1 << 20, 'a');
        bool isOpen = wire.send(start);
        // The parts must add up to the declared length: 29 bytes of opening, 249,999,969 of filler
        // and 2 for the closing quote and brace make 250,000,000. The last piece is cut to what is
        // left, and the loop ends as soon as the service closes the connection.
        for (qint64 left = length - start.size() - 2; isOpen && left > 0; left -= piece.size())
            isOpen = wire.send(piece.left(qsizetype(std::min<qint64>(left, piece.size()))));
        wire.send(R"("})");
    });
    sender.join();

    const auto start = steady_clock::now();
    const Http::Response reply = send({.url = service().url("/base/support/location")});

    EXPECT_EQ(reply.status, 200);
    EXPECT_LT(steady_clock::now() - start, 1s);
}

// Each row breaks one field's limit in an otherwise small request, and the refusal must name that
// field, with a dotted path for a nested one such as device.hash.
TEST_F(IntakeTest, EveryStoredFieldHasALimitThatItsRefusalNames)
{
    const QString token = issueToken({.id = 1});
    const QString guestToken = issueToken();
    // The first user gets id 1, the one that the token above was issued for. The nickname serves
    // at the end to show that the refused changes left the account alone.
    LocalService::Users(service()).create({.nickname = "Ada"});
    const auto text = [](qsizetype length) { return QString(length, 'a'); };
    // 250 characters and the 5 of "@b.co" make 255.
    const QString longEmail = text(250) + "@b.co";
    // A row that gives no token is sent without one. The device_hash of 1,000,000 characters still
    // fits the login route's body limit, so it is the field's own limit that answers, with 400 and
    // not 413. In the filename row the first name is fine and the second has 256 characters, which
    // shows that each name in the list is checked.
    const struct {
        const char* field;
        QString path;
        QJsonObject body;
        QString token;
    } cases[] = {
        {"device_hash", "/base/passport/v1/api/login", {{"type", 27}, {"device_hash", text(kMegabyte)}}},
        {"email", "/base/passport/v1/api/captcha", {{"email", longEmail}, {"scene", "register"}}},
        {"email",
         "/base/passport/v1/api/register",
         {{"email", longEmail}, {"password", "secret1"}, {"password_confirm", "secret1"}}},
        {"language",
         "/base/passport/v1/api/register",
         {{"telephone", "13800138000"},
          {"password", "secret1"},
          {"password_confirm", "secret1"},
          {"language", text(36)}}},
        {"password",
         "/base/passport/v1/api/login",
         {{"type", 2}, {"telephone", "13800138000"}, {"password", text(129)}}},
        {"api_token", "/base/passport/v1/api/login", {{"type", 15}, {"api_token", text(257)}}},
        {"nickname", "/base/passport/v1/api/users/1", {{"nickname", text(65)}}, token},
        {"avatar", "/base/passport/v1/api/users/1", {{"avatar", "https://" + text(2048)}}, token},
        {"filename",
         "/app/glimmer/authorizations/oss",
         {{"filename", QJsonArray{"a.png", text(252) + ".png"}}},
         guestToken},
        {"device.hash", "/base/flyer/attributions/client", {{"device", QJsonObject{{"hash", text(129)}}}}},
        {"action", "/base/flyer/attributions/client/1", {{"action", text(65)}}},
        {"device_hash", "/base/support/v2/client/collections", {{"device_hash", text(129)}}},
        {"os_version", "/base/support/v2/client/collections", {{"device_hash", "d"}, {"os_version", text(1025)}}},
    };
    for (const auto& each : cases) {
        // Everything is posted except the changes to a user's profile, which that path takes as
        // PUT.
        Http::Request request{.method = Http::Method::Post, .url = service().url(each.path)};
        if (each.path.contains("users"))
            request.method = Http::Method::Put;
        if (!each.token.isEmpty())
            request.setHeader("Authorization", "Bearer " + each.token.toUtf8());
        request.setJsonBody(each.body);
        const QJsonObject reply = send(request).json();

        EXPECT_EQ(reply["status"], 400) << each.field;
        // Compares the beginning only, so the test doesn't depend on the number that the message
        // goes on to give.
        EXPECT_TRUE(reply["message"].toString().startsWith(QString(each.field) + " is longer than"))
            << reply["message"].toString().toStdString();
    }
    // The device hashes that were too long must not have been stored, not even cut short.
    EXPECT_EQ(service().database().row("SELECT COUNT(*) AS count FROM devices")->value("count"), 0);
    EXPECT_EQ(LocalService::Users(service()).record(1)->value("nickname"), "Ada");
}

// Here each field may be acceptable by itself, and it is the sum or the number of them that is
// refused.
TEST_F(IntakeTest, AReportOrAFormIsBoundedInWhole)
{
    // Eleven fields are well within the count, but ten values of 1000 characters come to 10,000
    // bytes, over the 4096 that a report may have.
    QJsonObject report{{"device_hash", "d"}};
    for (int index = 0; index < 10; ++index)
        report[QString("extra%1").arg(index)] = QString(1000, 'a');
    // The opposite case: 101 fields of one character each stay under 4096 bytes, so only their
    // number can be what is refused.
    QJsonObject crowded;
    for (int index = 0; index < 101; ++index)
        crowded[QString::number(index)] = "a";
    Http::Form ticket{{"email", "a@b.co"}, {"problem_content", QString(20'001, 'a')}};

    EXPECT_EQ(post("/base/support/v2/client/collections", report).json()["message"], "A report has at most 4096 bytes");
    EXPECT_EQ(post("/base/support/v2/client/collections", crowded).json()["message"],
              "A request has at most 100 fields");
    EXPECT_EQ(postForm("/api/support?action=common-submit-ticket", ticket).json()["message"],
              "problem_content is longer than 20000 characters");
    // Not even the folder is created, so the ticket was refused before anything was written.
    EXPECT_FALSE(QFile::exists(service().dataPath("tickets")));
}

// A form's text fields share one limit that leaves its files out. The same fields are sent before
// and after the archive, because what comes after it takes another path, through files, and must
// neither escape the limit nor be cut short.
TEST_F(IntakeTest, AFormsFieldsAreTakenWholeOrTheFormIsRefusedWhereverTheyCome)
{
    // Just within what a form's parts keep in memory, so that the fields after it go to files.
    const QByteArray archive = "PK" + QByteArray(LocalService::TlsServer::kLargestKeptInMemory - 2, 'z');
    ASSERT_TRUE(writeFile(homePath("logs.zip"), archive));
    const auto fields = [](int count) {
        Http::Form form;
        // Each field is its index padded to 20,000 characters, so the content tells which one was
        // kept. 99 of them make 1,980,000 bytes, over the limit of 1,048,576; 40 make 800,000 and
        // pass, although the archive comes on top.
        for (int index = 0; index < count; ++index)
            form.append({"description", QString::number(index).leftJustified(20'000, 'd')});
        return form;
    };
    const Http::Form file{{"files", Http::File{homePath("logs.zip")}}};
    const struct {
        const char* name;
        Http::Form form;
        bool isTaken;
    } cases[] = {
        {"the archive first, then 99 long fields", file + fields(99), false},
        {"99 long fields, then the archive", fields(99) + file, false},
        {"the archive first, then 40 long fields", file + fields(40), true},
    };
    for (const auto& each : cases) {
        const QDir feedback(service().dataPath("feedback"));
        // The folder keeps what earlier cases stored, so each case is judged by the difference.
        const qsizetype before = feedback.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
        const Http::Response response = postForm("/base/support/v2/feedbacks", each.form);
        const QJsonObject reply = response.json();
        // Sorted by time with the newest first, so kept[0] is the feedback that this case has just
        // stored.
        const QStringList kept = feedback.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Time);

        if (each.isTaken) {
            EXPECT_EQ(reply["status"], 200) << each.name;
            // Has to be an assertion that stops the test, because kept[0] is read next and the
            // list may be empty.
            ASSERT_EQ(kept.size(), before + 1) << each.name;
            const QJsonObject form =
                QJsonDocument::fromJson(*readFile(feedback.filePath(kept[0] + "/form.json"))).object();
            // The fields share one name and the last one wins: with 40 of them, that is index 39.
            // Its full 20,000 characters show that a field which came after the archive was not
            // truncated.
            EXPECT_EQ(form["description"].toString(), QString("39").leftJustified(20'000, 'd')) << each.name;
        } else {
            EXPECT_EQ(response.status, 400) << each.name;
            EXPECT_EQ(reply["status"], 400) << each.name;
            EXPECT_EQ(reply["message"], "A form's fields have at most 1048576 bytes together") << each.name;
            EXPECT_EQ(kept.size(), before) << each.name;
        }
    }
}

// Five are taken within a minute, the sixth gets 429, and a minute later the route takes them
// again.
TEST_F(IntakeTest, FeedbackWithoutAnAccountIsLimitedInCountForEachMinute)
{
    const QByteArray archive = "PK";
    ASSERT_TRUE(writeFile(homePath("logs.zip"), archive));
    const Http::Form feedback{{"description", "It hums"}, {"files", Http::File{homePath("logs.zip")}}};
    const Http::Form ticket{{"email", "a@b.co"}, {"problem_content", "Hello"}};
    const struct {
        QString path;
        Http::Form form;
    } cases[] = {{"/base/support/v2/feedbacks", feedback}, {"/api/support?action=common-submit-ticket", ticket}};
    // The two routes count separately. After the first has had its turn, one feedback has already
    // been taken in the current minute; with a shared count, the fifth ticket would be the sixth
    // entry and be refused.
    for (const auto& [path, form] : cases) {
        for (int count = 0; count < 5; ++count)
            EXPECT_EQ(postForm(path, form).status, 200) << path.toStdString();
        EXPECT_EQ(postForm(path, form).status, 429) << path.toStdString();
        advance(1min);
        EXPECT_EQ(postForm(path, form).status, 200) << path.toStdString();
    }
    // Five before the refusal and one after the minute make six for each route; the refused one
    // has left nothing.
    EXPECT_EQ(QDir(service().dataPath("feedback")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 6);
    EXPECT_EQ(QDir(service().dataPath("tickets")).entryList(QDir::Files).size(), 6);
}

// The count must go up when feedback is complete and not when its head arrives, or clients that
// give up would use up the limit for others.
TEST_F(IntakeTest, OnlyFeedbackThatArrivedWholeCountsTowardsTheLimit)
{
    // Declares 4 MiB, while the archive part below brings little more than 2 MiB. The body
    // therefore stays incomplete, yet is large enough to be spooled to a file.
    const QByteArray head =
        headOf("POST /base/support/v2/feedbacks", 4 << 20, "Content-Type: multipart/form-data; boundary=b\r\n");
    const QByteArray archive =
        "--b\r\nContent-Disposition: form-data; name=\"files\"; filename=\"logs.zip\"\r\n\r\nPK" +
        QByteArray(2 << 20, 'z');
    // The files that bodies in flight are spooled to, which have no names.
    const auto spooledBodies = [incoming = service().dataPath("incoming")] {
        const QFileInfoList descriptors = QDir("/proc/self/fd").entryInfoList(QDir::Files);
        return std::ranges::count_if(descriptors,
                                     [&](const QFileInfo& link) { return link.symLinkTarget().startsWith(incoming); });
    };
    {
        // Each abandoned once its archive is on its way to a file: well past its head.
        std::vector<std::unique_ptr<BlockingWire>> abandoned;
        for (int count = 0; count < 5; ++count) {
            abandoned.push_back(
                std::make_unique<BlockingWire>(service().dataPath("certificate.pem"), QUrl(service().url()).port()));
            ASSERT_TRUE(abandoned.back()->send(head + archive));
        }
        // Leaving the block drops the five connections. Waiting for all five files first makes
        // sure that the service had really begun to take these bodies.
        ASSERT_TRUE(waitFor([&] { return spooledBodies() == 5; }));
    }
    ASSERT_TRUE(writeFile(homePath("logs.zip"), "PK"));
    const Http::Form feedback{{"description", "It hums"}, {"files", Http::File{homePath("logs.zip")}}};
    // All five are taken, which uses up the whole limit and shows that the abandoned ones used
    // none of it.
    for (int count = 0; count < 5; ++count)
        EXPECT_EQ(postForm("/base/support/v2/feedbacks", feedback).status, 200);

    // Once none is left, a large one is still refused before its body is sent.
    Wire late(service(), head);
    EXPECT_EQ(late.status(), 429);
    // Neither the abandoned five nor the late one have left a folder.
    EXPECT_EQ(QDir(service().dataPath("feedback")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 5);
}

/// Where the room kept for memory denied is spent, and at most `mappable` bytes of it can be had again.
class MemoryDeniedTest : public IntakeTest {
protected:
    // The service is started first, while memory is plentiful, and the reserve is set up after it.
    void SetUp() override
    {
        IntakeTest::SetUp();
        LocalService::MemoryReserve::setUp();
    }
    void TearDown() override
    {
        // Ends the denial before the fixture takes the service down, so that the shutdown doesn't
        // run short of memory; the order must stay this way.
        LocalService::MemoryReserve::spendForTests(std::nullopt);
        IntakeTest::TearDown();
    }
    // 0 lets none of the room be had again, a number lets that many bytes be had, and std::nullopt
    // ends the denial.
    static void deny(std::optional<long> mappable) { LocalService::MemoryReserve::spendForTests(mappable); }
};

// Covers the ways in which a body can arrive or fail to: none, whole, announced only, in chunks,
// as a form, as an upload, and held back for 100 (Continue). Each must get 503 with Retry-After,
// and none may be left hanging or lose its connection without a reply.
TEST_F(MemoryDeniedTest, EveryRequestIsAnsweredBusyWhateverItsBody)
{
    const QByteArray json = "Content-Type: application/json\r\n";
    const QByteArray login = R"({"account": "a@example.com", "password": "secret"})";
    const QByteArray form = "--b\r\nContent-Disposition: form-data; name=\"content\"\r\n\r\nHello\r\n--b--\r\n";
    const QByteArray formType = "Content-Type: multipart/form-data; boundary=b\r\n";
    const QByteArray upload = "PUT /mattecraft/guest:1/a.png";
    const struct {
        const char* name;
        QByteArray request;
    } cases[] = {
        {"no body", headOf("GET /base/support/location", 0)},
        {"a small body", headOf(kLogin, login.size(), json) + login},
        {"a body larger than is read before a refusal", headOf(kLogin, 500'000, json)},
        {"a body in chunks", kLogin + " HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n" + json + "\r\n" +
                                 QByteArray::number(login.size(), 16) + "\r\n" + login + "\r\n0\r\n\r\n"},
        {"a form", headOf("POST /base/support/v2/feedbacks", form.size(), formType) + form},
        {"a large form", headOf("POST /base/support/v2/feedbacks", 2 * kMegabyte, formType)},
        {"an upload", headOf(upload, kMegabyte, "Content-Type: image/png\r\n")},
        {"an upload that waits to go on",
         headOf(upload, kMegabyte, "Content-Type: image/png\r\nExpect: 100-continue\r\n")},
    };
    // Connected while memory is there, so that only what the requests ask meets its denial.
    std::vector<std::unique_ptr<Wire>> wires;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        wires.push_back(std::make_unique<Wire>(service().dataPath("certificate.pem"), QUrl(service().url()).port()));
        // The handshake must be over before memory is denied; otherwise it would be the handshake
        // that runs into the denial and not the request.
        ASSERT_TRUE(wires.back()->isEncrypted(5s));
    }
    deny(0);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The wires were made in the order of the cases, so the index pairs them.
        Wire& wire = *wires[i];
        wire.send(cases[i].request);
        EXPECT_EQ(wire.status(), 503) << cases[i].name;
        EXPECT_EQ(wire.header("Retry-After"), QByteArray("1")) << cases[i].name;
    }

    // The service must recover by itself: once memory is back, a new connection gets its ordinary
    // answer without a restart.
    deny(std::nullopt);
    EXPECT_EQ(Wire(service(), headOf("GET /base/support/location", 0)).status(), 200);
}

TEST_F(MemoryDeniedTest, WhileSomeOfTheRoomIsHadAgainNewClientsAreTakenAndAnsweredBusy)
{
    const QByteArray small = headOf("GET /base/support/location", 0);
    // 8 MiB can be had again, enough to complete the handshake of a new client and tell it to come
    // back.
    deny(8L << 20);
    for (int i = 0; i < 3; ++i) {
        Wire wire(service(), small);
        EXPECT_EQ(wire.status(), 503);
        EXPECT_EQ(wire.header("Retry-After"), QByteArray("1"));
    }

    // With none of it, a client waits in the listen queue, and is answered once memory is there.
    deny(0);
    // Connects without sending a request. The kernel completes the TCP connection from the listen
    // queue, so this succeeds even while the service accepts nobody; the TLS handshake has to wait
    // for the service.
    Wire waiting(service().dataPath("certificate.pem"), QUrl(service().url()).port());
    deny(std::nullopt);
    ASSERT_TRUE(waiting.isEncrypted(5s));
    waiting.send(small);
    EXPECT_EQ(waiting.status(), 200);
}

class ConnectionsTest : public IntakeTest {
protected:
    /// A service of its own, whose deadlines are short enough to wait out.
    std::unique_ptr<LocalService::Service> quickService()
    {
        // The head has twice the time of the others, which leaves room for the test that sends one
        // a byte at a time.
        const LocalService::TlsServer::Deadlines deadlines{.handshake = 300ms, .head = 600ms, .body = 300ms};
        auto started = LocalService::Service::start({.dataFolder = homePath("quick"), .deadlines = deadlines});
        EXPECT_TRUE(started);
        // A null pointer lets the caller's assertion end the test; the failed start itself has
        // already been recorded by the expectation above.
        return started ? std::move(*started) : nullptr;
    }
};

// Before a complete head there is no request to answer, so the service merely closes the
// connection. Once the head is in, a stalled body gets a proper 408.
TEST_F(ConnectionsTest, AConnectionIsClosedWhenItsHandshakeOrHeadIsLateAndAStalledBodyIsAnswered408)
{
    const auto quick = quickService();
    ASSERT_TRUE(quick);

    QTcpSocket silent;
    silent.connectToHost("127.0.0.1", quint16(QUrl(quick->url()).port()));
    ASSERT_TRUE(silent.waitForConnected(1000));
    auto start = steady_clock::now();
    silent.waitForDisconnected(3000);
    // Looks at the state and not at the result of the wait, which is false too if the socket had
    // already been disconnected. The service's deadline is 300 ms, so 1500 ms leaves slack for a
    // slow machine and still lies below the 3 s of the wait.
    EXPECT_EQ(silent.state(), QAbstractSocket::UnconnectedState) << "A connection that never starts TLS";
    EXPECT_LT(steady_clock::now() - start, 1500ms);

    Wire dripping(*quick, {});
    start = steady_clock::now();
    const QByteArray head = headOf("GET /base/support/location", 0);
    qsizetype sent = 0;
    // A byte goes out about every 50 ms, so each arrives well within any deadline that started
    // anew with it. The request line alone has more than 26 bytes and would take over 1.3 s,
    // beyond the 600 ms for the head. The loop thus ends early only if the deadline runs from the
    // start of the head.
    while (sent < head.size() && !dripping.closes(50ms))
        dripping.send(head.mid(sent++, 1));
    EXPECT_LT(sent, head.size()) << "A head sent a byte at a time is cut off at its deadline";
    EXPECT_LT(steady_clock::now() - start, 1500ms);

    // Promises 100 bytes and sends 11, then nothing more.
    Wire stalled(*quick, headOf(kLogin, 100, "Content-Type: application/json\r\n") + R"({"type": 27)");
    start = steady_clock::now();
    EXPECT_EQ(stalled.status(3s), 408);
    EXPECT_LT(steady_clock::now() - start, 1500ms);
}

TEST_F(ConnectionsTest, AMalformedContentLengthIsRefusedAtOnce)
{
    // A negative number, one too large for 64 bits, a blank between digits, a list, hexadecimal,
    // nothing at all and a plus sign. A lenient number parser would take some of these, and the
    // service would then disagree with the client about where the body ends. The wait of 1 s
    // checks that it doesn't wait for a body first.
    for (const QByteArray length : {"-5", "99999999999999999999", "4 0", "40, 41", "0x10", "", "+40"}) {
        Wire wire(service(), kLogin + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + length + "\r\n\r\n");
        EXPECT_EQ(wire.status(1s), 400) << length.toStdString();
    }
    // Blanks around a field's value are no part of it.
    const QByteArray body = R"({"type": 27, "device_hash": "spaced"})";
    Wire spaced(service(), kLogin +
                               " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                               "Content-Length:   " +
                               QByteArray::number(body.size()) + " \r\n\r\n" + body);
    EXPECT_EQ(spaced.status(1s), 200);
}

// Goes through the ways to say where a message ends, and the rules for Host. A request that passes
// must be read to exactly the right byte, since its handler needs the whole JSON.
TEST_F(ConnectionsTest, AMessageIsFramedAsHttpSaysOrRefused)
{
    const QByteArray body = R"({"type": 27, "device_hash": "framed"})";
    // One chunk and the closing one. The body has 37 bytes, so the size line reads 25 in
    // hexadecimal.
    const QByteArray chunked = QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n0\r\n\r\n";
    const QByteArray json = "Content-Type: application/json\r\n";
    // Adds no Host and no length of its own, so that each row states the framing that it tests.
    const auto request = [&](const QByteArray& version, const QByteArray& headers, const QByteArray& content) {
        return kLogin + ' ' + version + "\r\n" + json + headers + "\r\n" + content;
    };
    const QByteArray host = "Host: 127.0.0.1\r\n";
    const QByteArray length = "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    // Names of codings are matched without regard to case. If chunked comes last but another
    // coding precedes it, the framing is clear and the coding unsupported: 501. If chunked isn't
    // last, comes twice or isn't there, the end of the body can't be known: 400. The target
    // without a path is well formed, but leads to no route: 404.
    const struct {
        const char* name;
        QByteArray request;
        int status;
    } cases[] = {
        {"chunked", request("HTTP/1.1", host + "Transfer-Encoding: Chunked\r\n", chunked), 200},
        {"a coding that we don't do before chunked",
         request("HTTP/1.1", host + "Transfer-Encoding: gzip, chunked\r\n", chunked), 501},
        {"the same in two fields",
         request("HTTP/1.1", host + "Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n", chunked), 501},
        {"no chunked at the end", request("HTTP/1.1", host + "Transfer-Encoding: chunked, gzip\r\n", chunked), 400},
        {"chunked twice", request("HTTP/1.1", host + "Transfer-Encoding: chunked, chunked\r\n", chunked), 400},
        {"a coding that is no chunked", request("HTTP/1.1", host + "Transfer-Encoding: xchunked\r\n", chunked), 400},
        {"identity", request("HTTP/1.1", host + "Transfer-Encoding: identity\r\n" + length, body), 400},
        {"chunked in HTTP/1.0", request("HTTP/1.0", "Transfer-Encoding: chunked\r\n", chunked), 400},
        {"HTTP/1.1 without Host", request("HTTP/1.1", length, body), 400},
        {"two Hosts", request("HTTP/1.1", host + host + length, body), 400},
        {"HTTP/1.0 without Host", request("HTTP/1.0", length, body), 200},
        {"empty lines before the request line", "\r\n\r\n" + request("HTTP/1.1", host + length, body), 200},
        {"a Host that is no host", request("HTTP/1.1", "Host: a b\r\n" + length, body), 400},
        {"a Host with a port", request("HTTP/1.1", "Host: 127.0.0.1:8443\r\n" + length, body), 200},
        {"an IP literal for Host", request("HTTP/1.1", "Host: [::1]\r\n" + length, body), 200},
        {"an empty Host", request("HTTP/1.1", "Host:\r\n" + length, body), 200},
        // HTTP/1.0 has no 100 (Continue), which the client would take for its reply.
        {"HTTP/1.0 that expects 100 (Continue)", request("HTTP/1.0", "Expect: 100-continue\r\n" + length, body), 200},
        {"an absolute target",
         "GET " + service().url("/base/support/location?x=1").toUtf8() + " HTTP/1.1\r\n" + host + "\r\n", 200},
        {"an absolute target without a path", "GET https://127.0.0.1 HTTP/1.1\r\n" + host + "\r\n", 404},
    };
    for (const auto& each : cases) {
        Wire wire(service(), each.request);
        EXPECT_EQ(wire.status(), each.status) << each.name;
        // The C locale reads the English names of days and months whatever the system's language.
        // The text is parsed as local time; setting the zone afterwards keeps the clock reading
        // and declares it to be UTC, without shifting it.
        QDateTime date = QLocale::c().toDateTime(wire.header("Date"), "ddd, dd MMM yyyy HH:mm:ss 'GMT'");
        date.setTimeZone(QTimeZone::utc());
        EXPECT_TRUE(date.isValid() && std::abs(date.secsTo(Clock::now())) <= 2)
            << each.name << ": the Date is " << wire.header("Date").constData();
    }
}

// Compares HEAD with GET for a route's answer, a stored file and a file that doesn't exist, so
// errors and replies sent from disk are held to the same rule.
TEST_F(ConnectionsTest, AHeadIsAnsweredAsItsGetWouldBeWithoutItsBody)
{
    const QString name = service().storeFile(LocalService::Content("stored bytes"), "png");
    for (const QByteArray& path :
         QByteArrayList{"/base/support/location", "/files/" + name.toUtf8(), "/files/0123.png"}) {
        Wire get(service(), "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        Wire head(service(), "HEAD " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        EXPECT_EQ(head.status(), get.status()) << path.constData();
        for (const char* field : {"Content-Length", "Content-Type"})
            EXPECT_EQ(head.header(field), get.header(field)) << path.constData() << ": " << field;
        // Makes sure that there was a body to leave out; otherwise the next check would prove
        // nothing.
        EXPECT_FALSE(get.body().isEmpty()) << path.constData();
        EXPECT_TRUE(head.body().isEmpty()) << path.constData();
        EXPECT_TRUE(head.closes(1s)) << path.constData();
    }
}

// Opens 64 connections that never begin TLS and 64 whose head lacks its closing empty line. A
// service that gave each connection a thread from a small pool, or handled them one after another,
// would be stuck behind them.
TEST_F(ConnectionsTest, ASmallRequestIsAnsweredPromptlyWhileManyConnectionsAreSlowOrIdle)
{
    // The vectors keep the connections open until the test ends.
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    std::vector<std::unique_ptr<Wire>> slow;
    for (int count = 0; count < 64; ++count) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost("127.0.0.1", quint16(QUrl(service().url()).port()));
        ASSERT_TRUE(idle.back()->waitForConnected(1000));
        slow.push_back(std::make_unique<Wire>(service(), kLogin + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    }

    const auto start = steady_clock::now();
    const Http::Response reply = send({.url = service().url("/base/support/location")});

    EXPECT_EQ(reply.status, 200);
    EXPECT_LT(steady_clock::now() - start, 1s);
}

TEST_F(IntakeTest, LargeFilesArriveInFilesAndAreKeptWhole)
{
    // Random pixels hardly compress, so the PNG stays near 700 * 700 * 3 = 1,470,000 bytes, over
    // the 1 MiB that is kept in memory. A plain picture would shrink far below it and never reach
    // a file, which the assertion below guards against.
    QImage noise(700, 700, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, QRandomGenerator::global()->generate());
    }
    const QByteArray picture = ImageCodec::encodePng(noise);
    ASSERT_GT(picture.size(), LocalService::TlsServer::kLargestKeptInMemory);
    ASSERT_TRUE(writeFile(homePath("a.png"), picture));
    ASSERT_TRUE(writeFile(homePath("logs.zip"), "PK" + picture));
    LocalService::Users(service()).create({.nickname = "Ada"});

    Http::Request avatar{.method = Http::Method::Post,
                         .url = service().url("/base/passport/v1/api/users/1/avatar"),
                         .body = Http::Form{{"file", Http::File{homePath("a.png")}}}};
    avatar.setHeader("Authorization", "Bearer " + issueToken({.id = 1}).toUtf8());
    const QString avatarUrl = send(avatar).json().value("data").toObject().value("avatar").toString();
    // Compared inside EXPECT_TRUE, so that a failure doesn't print more than a megabyte of bytes,
    // as EXPECT_EQ would.
    EXPECT_TRUE(send({.url = QUrl(avatarUrl)}).body == picture);
    EXPECT_TRUE(lastRequest("avatar$").part("file")->file) << "Spooled as it arrived";

    EXPECT_EQ(postForm("/base/support/v2/feedbacks", {{"files", Http::File{homePath("logs.zip")}}}).status, 200);
    const QStringList feedback = QDir(service().dataPath("feedback")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(feedback.size(), 1);
    // The stored file is named after the form's field, not after the logs.zip that was sent.
    EXPECT_TRUE(readFile(service().dataPath("feedback/" + feedback[0] + "/files.zip")).valueOr({}) == "PK" + picture);

    // The recorded requests, such as the one looked up above, hold on to their spooled bodies.
    // They have to be let go before the folder can be expected to be empty.
    scripting().forgetRequests();
    EXPECT_TRUE(QDir(service().dataPath("incoming")).isEmpty()) << "A spooled body goes with its request";
}

// A stored file must be neither loaded whole for each client nor held back by clients that don't
// read.
TEST_F(IntakeTest, AStoredFileIsSentFromDiskAsItIsTaken)
{
    QByteArray content(32 << 20, Qt::Uninitialized);
    // Fills in bytes that depend on their position, beginning 0, 15, 30, 46, so that a lost or
    // misplaced stretch shows in the comparison, which a constant filler would hide.
    for (qsizetype at = 0; at < content.size(); ++at)
        content[at] = char((at * 7919) >> 9);
    const QString name = service().storeFile(LocalService::Content(content), "png");
    const QByteArray get = "GET /files/" + name.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    // Taken once the content exists, so the test's own 32 MiB don't count towards the difference.
    const qint64 before = residentBytes();
    std::vector<std::unique_ptr<Wire>> unread;
    for (int count = 0; count < 16; ++count) {
        unread.push_back(std::make_unique<Wire>(service(), get));
        EXPECT_EQ(unread.back()->status(), 200);
    }

    const auto start = steady_clock::now();
    EXPECT_EQ(send({.url = service().url("/base/support/location")}).status, 200);
    EXPECT_LT(steady_clock::now() - start, 1s);
    if (kIsMemoryMeasured) {
        // Sixteen copies of the file would be 512 MiB, so the bound of 64,000,000 bytes leaves
        // room for buffers but not for even two whole copies.
        EXPECT_LT(residentBytes() - before, 64 * kMegabyte) << "Sixteen clients that read nothing of a 32 MiB file";
    }

    Wire reader(service(), get);
    // Waiting for a header makes sure that the service has opened the file before its name is
    // removed. On Linux an open file stays readable after that, so this reader gets all of it,
    // while the next request finds nothing.
    EXPECT_EQ(reader.header("Content-Type"), "image/png");
    ASSERT_TRUE(QFile::remove(service().filePath(name)));
    EXPECT_TRUE(reader.body(10s) == content) << "Opened before its name went";
    EXPECT_EQ(Wire(service(), get).status(), 404);
}

// Each body is small enough to stay in memory by itself, so a limit for each request wouldn't
// help; the sum over all connections has to be bounded.
TEST_F(IntakeTest, BodiesHeldAtOnceShareOneBudgetForMemoryAndASmallRequestIsStillRead)
{
    const qint64 body = LocalService::TlsServer::kLargestKeptInMemory;
    // Enough bodies to come to four times the shared budget.
    const int count = int(4 * LocalService::TlsServer::kLargestInFlight / body);
    // In pieces, so that the clients' own buffers stay small.
    const QByteArray piece(64 << 10, ' ');
    const qint64 before = residentBytes();
    std::vector<std::unique_ptr<Wire>> held;
    for (int index = 0; index < count; ++index) {
        held.push_back(std::make_unique<Wire>(service(), headOf(kLogin, body, "Content-Type: application/json\r\n")));
        // Stops one byte short, so that no request completes and the service has to hold all the
        // bodies at once. With 1 MiB that is 15 pieces of 65,536 bytes and one of 65,535.
        for (qint64 left = body - 1; left > 0; left -= piece.size())
            ASSERT_TRUE(held.back()->send(piece.left(qsizetype(std::min<qint64>(left, piece.size())))));
    }
    // Its body goes to a file too, for want of budget, and its handler reads it as ever.
    const auto start = steady_clock::now();
    const Http::Response login = post("/base/passport/v1/api/login", {{"type", 27}, {"device_hash", "held"}});
    EXPECT_EQ(login.status, 200);
    EXPECT_FALSE(login.json()["data"].toObject()["api_token"].toString().isEmpty()) << login.body.toStdString();
    EXPECT_LT(steady_clock::now() - start, 1s);

    if (kIsMemoryMeasured) {
        // Kept in memory, the bodies alone would add four times the budget. Three times lies below
        // that and leaves room for the clients' side, which lives in this process too.
        EXPECT_LT(residentBytes() - before, 3 * LocalService::TlsServer::kLargestInFlight)
            << count << " bodies of 1 MiB, each of which alone would be kept in memory";
    }
}
