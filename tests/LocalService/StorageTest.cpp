/*
 * Uploads files to the service's object store through ObjectStorage::Client and checks which
 * uploads are taken, what is stored and how it is served again. `grant` fetches a credential with
 * a bucket and a key, `upload` builds a signed request from them, and `dated` signs such a request
 * again after its date or type has changed. Tests compare the reply or its XML error with the
 * `resources` table and the files on disk. Ages are tested by moving the clock or the Date, so
 * nothing waits.
 */
#include "Platform/Core/Crypto.h"
#include "Platform/Core/Folders.h"
#include "Platform/Core/Http.h"
#include "Platform/Core/ImageDownloader.h"
#include "Platform/Core/ObjectStorage.h"
#include "support/Service/ServiceFixture.h"
#include "support/Service/Wire.h"

#include <QDir>
#include <QJsonArray>
#include <QLocale>
#include <QRandomGenerator>
#include <QXmlStreamReader>

namespace {

/// The elements of the object store's error reply, by name.
QMap<QString, QString> errorOf(const QByteArray& xml)
{
    QMap<QString, QString> elements;
    QXmlStreamReader reader(xml);
    // Enters the outer Error element without recording it, then takes its children one by one, so
    // <Error><Code>AccessDenied</Code></Error> gives Code alone. A body that is no XML, such as
    // the JSON of a success, gives an empty map, on which the tests rely.
    while (reader.readNextStartElement()) {
        if (reader.name() != QLatin1String("Error"))
            elements[reader.name().toString()] = reader.readElementText();
    }
    return elements;
}

QByteArray rfc1123(const QDateTime& time)
{
    // The C locale gives English names of days and months on whatever machine this runs. 'GMT' is
    // fixed text, which is why the time is turned into UTC first.
    return QLocale::c().toString(time.toUTC(), "ddd, dd MMM yyyy HH:mm:ss 'GMT'").toUtf8();
}

} // namespace

class StorageTest : public ServiceFixture {
protected:
    // Sends a request already while the test object is built, so the base fixture must have the
    // service running by the end of its own constructor.
    StorageTest() { grant("a.png"); }

    /// Asks the store for a grant to upload a file of this name, as a guest, and keeps it for `upload`.
    void grant(const QString& fileName)
    {
        Http::Request request{.method = Http::Method::Post, .url = service().url("/app/glimmer/authorizations/oss")};
        request.setHeader("Authorization", "Bearer " + issueToken().toUtf8());
        request.setJsonBody({{"filename", QJsonArray{fileName}}});
        const QJsonObject data = send(request).json()["data"].toObject();
        const QJsonObject credential = data["credential"].toObject();
        // Replaces the credential of an earlier grant, so requests built from here on are signed
        // with the new one.
        client = {service().url(),
                  {credential["access_key_id"].toString(), credential["access_key_secret"].toString(),
                   credential["security_token"].toString()}};
        bucket = data["bucket"].toString();
        // The reply lists the keys by file name, so this one belongs to the name just asked for.
        objectKey = data["objects"][fileName].toString();
        grantedName = fileName;
    }

    Http::Request upload(const QByteArray& content)
    {
        return client.request({bucket, objectKey, content, {{"callbackBody", "x:filename=" + grantedName}}});
    }

    /// Signed anew by the store's scheme, with this Date or none.
    Http::Request dated(Http::Request request, const QByteArray& date)
    {
        // The header is removed rather than emptied, so that no date means a request without the
        // header.
        request.headers.removeIf([](const Http::Header& header) { return header.first == "Date"; });
        if (!date.isEmpty())
            request.setHeader("Date", date);
        // The order of these lines is part of the signature. The empty one stands where a digest
        // of the content would go, and without a Date its line stays, empty. The body is not
        // covered, and the path is that of the current grant, so `request` must be for
        // `objectKey`.
        const QByteArrayList lines{"PUT",
                                   "",
                                   request.header("Content-Type"),
                                   date,
                                   "x-oss-callback:" + request.header("x-oss-callback"),
                                   "x-oss-security-token:" + request.header("x-oss-security-token"),
                                   ('/' + bucket + '/' + objectKey).toUtf8()};
        const QByteArray signature = Crypto::hmacSha1(lines.join('\n'), client.credentials.secretKey.toUtf8());
        // Replaces the signature that the client made, which no longer fits the changed headers.
        request.setHeader("Authorization",
                          "OSS " + client.credentials.accessKeyId.toUtf8() + ':' + signature.toBase64());
        return request;
    }

    qint64 storedCount()
    {
        return service().database().row("SELECT COUNT(*) AS count FROM resources")->value("count").toLongLong();
    }

    // This and the three below come from the latest `grant` and belong together: the key is
    // accepted under that grant's credential.
    ObjectStorage::Client client;
    QString bucket;
    QString objectKey;
    QString grantedName;
};

TEST_F(StorageTest, AnUploadIsTakenOnlyWithAnRfc1123DateWithinFifteenMinutesOfTheClock)
{
    const QDateTime now = Clock::now();
    const struct {
        const char* name;
        // Without a value the client's request goes out as it was built; an empty one sends it
        // without a Date.
        std::optional<QByteArray> date;
        // Null where the upload is to be taken. 14 minutes are 840 seconds, within the allowed
        // 900, and 16 minutes are 960, beyond them.
        const char* code;
    } cases[] = {
        {"the client's own", std::nullopt, nullptr},
        {"14 minutes ago", rfc1123(now.addSecs(-14 * 60)), nullptr},
        {"14 minutes ahead", rfc1123(now.addSecs(14 * 60)), nullptr},
        {"16 minutes ago", rfc1123(now.addSecs(-16 * 60)), "RequestTimeTooSkewed"},
        {"16 minutes ahead", rfc1123(now.addSecs(16 * 60)), "RequestTimeTooSkewed"},
        {"none", "", "AccessDenied"},
        {"in another form", now.toUTC().toString(Qt::ISODate).toUtf8(), "AccessDenied"},
    };
    qint64 stored = 0;
    for (const auto& each : cases) {
        const Http::Request request = each.date ? dated(upload("pixels"), *each.date) : upload("pixels");
        const Http::Response reply = send(request);
        // Rises to 3 with the first three cases and stays there, so the count of rows shows that a
        // refused upload left none behind.
        stored += each.code ? 0 : 1;

        EXPECT_EQ(reply.status, each.code ? 403 : 200) << each.name;
        EXPECT_EQ(errorOf(reply.body).value("Code"), each.code ? each.code : "") << each.name;
        EXPECT_EQ(storedCount(), stored) << each.name;
    }
}

TEST_F(StorageTest, AnUploadSentAgainAfterFifteenMinutesIsRefusedWithTheStoresReply)
{
    Http::Request request = upload("first");
    ASSERT_EQ(send(request).status, 200);
    advance(15min + 1s);
    // The body is swapped without signing again. As the signature covers no digest of it, the
    // refusal comes from the request's age and not from the new bytes.
    request.body = QByteArray("second");

    const Http::Response replay = send(request);

    EXPECT_EQ(replay.status, 403);
    const QMap<QString, QString> error = errorOf(replay.body);
    EXPECT_EQ(error["Code"], "RequestTimeTooSkewed");
    EXPECT_EQ(error["MaxAllowedSkewMilliseconds"], "900000");
    // The distance between the two times is the 901 seconds the clock was moved: RequestTime is
    // still the Date signed at first, one second past the 900,000 ms allowed.
    EXPECT_EQ(QDateTime::fromString(error["RequestTime"], Qt::ISODateWithMs)
                  .secsTo(QDateTime::fromString(error["ServerTime"], Qt::ISODateWithMs)),
              (15min + 1s).count());
    EXPECT_EQ(storedCount(), 1);
}

TEST_F(StorageTest, AnUploadThatItsHeadCondemnsIsRefusedBeforeItsBodyIsSent)
{
    const auto put = [this](const QString& key, const QString& fileName = "a.png") {
        return client.request({bucket, key, QByteArray(), {{"callbackBody", "x:filename=" + fileName}}});
    };
    const auto stranger = [this] {
        Http::Request request{.method = Http::Method::Put, .url = service().url("/mattecraft/nobody/x1.jpg")};
        request.setHeader("Authorization", "OSS nope:nope");
        request.setHeader("Date", "x");
        return request;
    };
    // A known key id with a signature that was not computed, so the id is found and the signature
    // is what fails.
    const auto wronglySigned = [&] {
        Http::Request request = put(objectKey);
        request.setHeader("Authorization", "OSS " + client.credentials.accessKeyId.toUtf8() + ":bm9wZQ==");
        return request;
    };
    // The reverse case: signed with the right secret, but under an id that the store never gave
    // out.
    const auto unknownGrant = [&] {
        const ObjectStorage::Client stranger{
            client.endpoint, {"unknown", client.credentials.secretKey, client.credentials.securityToken}};
        return stranger.request({bucket, objectKey, QByteArray(), {}});
    };
    const struct {
        const char* name;
        // Called when its row is reached and not while the table is built, so a request gets the
        // date of that moment.
        std::function<Http::Request()> request;
        int status;
        const char* code;
    } cases[] = {
        {"a stranger's", stranger, 403, "AccessDenied"},
        {"wrongly signed", wronglySigned, 403, "AccessDenied"},
        {"without a Date", [&] { return dated(put(objectKey), ""); }, 403, "AccessDenied"},
        {"signed 16 minutes ago", [&] { return dated(put(objectKey), rfc1123(Clock::now().addSecs(-16 * 60))); }, 403,
         "RequestTimeTooSkewed"},
        {"under an unknown grant", unknownGrant, 403, "AccessDenied"},
        {"to another owner's key", [&] { return put("guest:2/a.png"); }, 403, "AccessDenied"},
        {"with too long a name", [&] { return put(objectKey, QString(256, 'a')); }, 400, "InvalidArgument"},
        {"with too long a key", [&] { return put(objectKey + QString(256, 'a')); }, 400, "InvalidArgument"},
        // Last, since it moves the clock.
        {"under an expired grant",
         [&] {
             // The request is signed after the clock has moved, so its Date is fresh and the
             // refusal is due to the grant's age.
             advance(1h);
             return put(objectKey);
         },
         403, "AccessDenied"},
    };
    for (const auto& each : cases) {
        // The head announces 200,000,000 bytes and none of them follow. A service that waited for
        // the body before judging the head would not answer at all.
        Wire wire(service(), headOf(each.request(), 200'000'000));

        EXPECT_EQ(wire.status(), each.status) << each.name;
        EXPECT_EQ(errorOf(wire.body()).value("Code"), each.code) << each.name;
    }
}

TEST_F(StorageTest, ALargeSignedUploadIsStoredWhole)
{
    QByteArray content(8 << 20, Qt::Uninitialized);
    // The pattern repeats after 251 bytes, a prime, so pieces of a power of two swapped or dropped
    // would show: 4096 % 251 is 80, which shifts the pattern.
    for (qsizetype index = 0; index < content.size(); ++index)
        content[index] = char(index * 7 % 251);

    const Http::Response reply = send(upload(content));

    EXPECT_EQ(reply.status, 200);
    // The last part of the address in the reply is the stored file's name, from which its path
    // follows.
    const QString file = QUrl(reply.json()["data"].toObject()["url"].toString()).fileName();
    EXPECT_EQ(readFile(service().filePath(file)).valueOr({}), content);
}

TEST_F(StorageTest, AnUploadIsStoredAsSentWhateverTypeItIsGiven)
{
    const QByteArray form = "--b\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\npixels\r\n--b--\r\n";
    const struct {
        const char* name;
        QByteArray type;
        // The second row's bytes contain a boundary but make up no whole form, so an attempt to
        // parse them as one would fail or lose bytes.
        QByteArray content;
    } cases[] = {
        {"a form's bytes typed as a form", "multipart/form-data; boundary=b", form},
        {"other bytes typed as a form", "Multipart/Form-Data; boundary=b", "\x89PNG\r\n--b\r\n"},
        {"a form typed as JSON", "application/json", form},
    };
    for (const auto& each : cases) {
        Http::Request request = upload(each.content);
        request.setHeader("Content-Type", each.type);
        // The type is among the signed lines, so the request is signed again after the change,
        // with the Date it already had.
        const Http::Response reply = send(dated(request, request.header("Date")));

        const QJsonObject data = reply.json()["data"].toObject();

        ASSERT_EQ(reply.status, 200) << each.name;
        EXPECT_EQ(data["size"].toInteger(), each.content.size()) << each.name;
        const QString file = QUrl(data["url"].toString()).fileName();
        EXPECT_EQ(readFile(service().filePath(file)).valueOr({}), each.content) << each.name;
    }
}

TEST_F(StorageTest, ALargeUploadIsStoredFromTheFileThatItArrivedIn)
{
    QByteArray content(3 << 20, '\0');
    // The fixed seed gives the same bytes in each run. They are filled four at a time, so
    // 3,145,728 bytes take 786,432 numbers.
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(content.data()), content.size() / 4);

    ASSERT_EQ(send(upload(content)).status, 200);

    // Shows that the body did arrive in a file; otherwise the rest would not test what becomes of
    // one.
    EXPECT_TRUE(lastRequest("^PUT").bodyFile);
    const QString file = service().database().row("SELECT file FROM resources")->value("file").toString();
    // The recorded request still holds its `bodyFile`, so it is let go before the incoming folder
    // is expected to be empty.
    scripting().forgetRequests();
    EXPECT_TRUE(QDir(service().dataPath("incoming")).isEmpty());
    EXPECT_TRUE(readFile(service().filePath(file)).valueOr({}) == content) << "The stored file outlives the spool";
}

TEST_F(StorageTest, AStoredPageIsServedAsItsBytesAndTypeButNeverRunsOnTheServicesOrigin)
{
    const QByteArray script = "<script>fetch('/base/support/location')</script>";
    const struct {
        const char* name;
        QByteArray content;
        QByteArray type;
    } cases[] = {
        {"x.html", "<html><body>" + script + "</body></html>", "text/html"},
        {"x.xhtml", "<html xmlns=\"http://www.w3.org/1999/xhtml\">" + script + "</html>", "application/xhtml+xml"},
        {"x.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\">" + script + "</svg>", "image/svg+xml"},
        {"x.js", "fetch('/base/support/location')", "javascript"},
        // Bytes that a browser would sniff as a page, under a name that says otherwise.
        {"x.png", "<html>" + script, "image/png"},
    };
    for (const auto& each : cases) {
        // A new grant for each name, since the key and the name sent along with an upload belong
        // to the grant.
        grant(each.name);
        const Http::Response stored = send(upload(each.content));
        ASSERT_EQ(stored.status, 200) << each.name;
        const QUrl url(stored.json()["data"].toObject()["url"].toString());
        Wire page(service(), "GET " + url.path().toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");

        EXPECT_EQ(page.status(), 200) << each.name;
        // A part is enough, as the header may add a charset, and "javascript" fits both
        // text/javascript and application/javascript.
        EXPECT_TRUE(page.header("Content-Type").contains(each.type))
            << each.name << ": " << page.header("Content-Type").toStdString();
        // Tells a browser to keep to the stated type, which matters for x.png, whose bytes look
        // like a page.
        EXPECT_EQ(page.header("X-Content-Type-Options"), "nosniff") << each.name;
        // A bare "sandbox" gives the page an origin of its own and runs no scripts, so the fetch
        // in these pages cannot act as the service's.
        EXPECT_EQ(page.header("Content-Security-Policy"), "sandbox") << each.name;
        // The bytes come back unchanged: the page is held back by its headers and not by editing
        // its content.
        EXPECT_EQ(page.body(), each.content) << each.name;
        // As the app reads back what it stored, such as a cut-out's mask.
        const Result<QByteArray> downloaded =
            resultOf<Result<QByteArray>>([&](auto done) { ImageDownloader::shared().download(url, {}, done); });
        EXPECT_EQ(downloaded.valueOr({}), each.content) << each.name;
    }
}
