/*
 * Plays an object store for uploads, from the grant that permits them to the stored picture. A
 * signed-in caller gets a temporary key, a secret, a token and object keys from authorize, which
 * records the grant in storage_grants. The client then signs a PUT with that secret; uploaderOf
 * judges it by its head, and put stores the body as a resource of the grant's owner. Both find the
 * owner through signerOf, so an upload needs no login of its own, only a grant that is still live.
 */
#include "LocalService/Resources.h"
#include "Platform/Core/Clock.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QMessageAuthenticationCode>
#include <QTimeZone>
#include <QUrlQuery>

namespace LocalService {

namespace {

// Names the bucket in authorize's reply and in the path of the PUT route, which have to agree.
const QString kBucket = "mattecraft";
constexpr qint64 kGrantSeconds = 3600;
constexpr int kImageType = 1;
/// How far a request's Date may be from the store's clock, as the object store allows, so that a request that was
/// overheard cannot be sent again later.
constexpr std::chrono::milliseconds kLargestSkew = 15min;
constexpr qsizetype kLongestName = 255;

QString isoTime(const QDateTime& time)
{
    return time.toUTC().toString("yyyy-MM-ddTHH:mm:ss.zzzZ");
}

/// The object store's error reply, with its extra elements, such as {"RequestTime", "…"}.
Reply storeError(const Service& service, int httpStatus, const QString& code, const QString& message,
                 const QList<std::pair<QString, QString>>& extra = {})
{
    QString xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error>\n";
    const auto add = [&](const QString& name, const QString& value) {
        // Both arguments go into one arg call, so a value that itself contains %1 is not
        // substituted again. Only the value is escaped: names must be valid element names already.
        xml += QString("  <%1>%2</%1>\n").arg(name, value.toHtmlEscaped());
    };
    add("Code", code);
    add("Message", message);
    add("RequestId", randomHex(24).toUpper());
    add("HostId", service.host());
    for (const auto& [name, value] : extra)
        add(name, value);
    xml += "</Error>\n";
    return {.httpStatus = httpStatus, .contentType = "application/xml", .body = xml.toUtf8()};
}

/// The reply to a request whose Date is missing, unreadable or too far from now.
std::optional<Reply> refuseDate(const Service& service, const Request& request)
{
    // The C locale reads English day and month names whatever the system's language. The time is
    // then declared to be UTC without being converted: 10:00 stays 10:00. A missing or malformed
    // header gives an invalid date.
    QDateTime date = QLocale::c().toDateTime(request.header("Date"), kHttpDateFormat);
    date.setTimeZone(QTimeZone::utc());
    if (!date.isValid())
        return storeError(service, 403, "AccessDenied", "Authentication requires a valid Date.");
    const QDateTime now = Clock::now();
    // The distance counts in both directions, and the limit itself still passes: 900000 ms early
    // or late is accepted, while a Date 16 minutes off, 960000 ms, is refused.
    if (std::chrono::milliseconds(std::abs(now.msecsTo(date))) <= kLargestSkew)
        return std::nullopt;
    return storeError(service, 403, "RequestTimeTooSkewed",
                      "The difference between the request time and the current time is too large.",
                      {{"MaxAllowedSkewMilliseconds", QString::number(kLargestSkew.count())},
                       {"RequestTime", isoTime(date)},
                       {"ServerTime", isoTime(now)}});
}

Reply authorize(Service& service, const Request& request, const Caller& caller)
{
    const QJsonValue names = request.json().value("filename");
    if (!names.isArray())
        return Reply::failure(400, "filename must be a list");

    const qint64 now = Clock::now().toSecsSinceEpoch();
    const QString keyId = randomHex(24);
    const QString secret = randomHex();
    const QString token = randomHex();
    // Clears expired grants whenever a new one is asked for. The boundary matches signerOf, which
    // wants expires > now: a grant made at 1000 expires at 4600 and is dead from that second on.
    service.database().execute("DELETE FROM storage_grants WHERE expires <= ?", {now});
    service.reach("granting");
    bool isGranted = false;
    // The sign-in is checked in the same transaction as the insert, so that an account deleted in
    // the meantime is not left with a fresh grant.
    service.database().transaction([&] {
        isGranted = service.isStillSignedIn(request, caller);
        if (isGranted)
            service.database().execute("INSERT INTO storage_grants VALUES (?, ?, ?, ?, ?)",
                                       {keyId, secret, token, caller.owner(), now + kGrantSeconds});
    });
    if (!isGranted)
        return Reply::unauthorized();

    QJsonObject objects;
    // Maps each requested name to a new object key: photo.jpg becomes the owner, a slash, random
    // text and .jpg. The keys are not recorded; uploaderOf knows them by the owner in front. A
    // name listed twice gets one key, the later.
    for (const QJsonValue name : names.toArray())
        objects[name.toString()] = caller.owner() + '/' + randomHex() + '.' + QFileInfo(name.toString()).suffix();
    return Reply::success(
        QJsonObject{{"credential", QJsonObject{{"access_key_id", keyId},
                                               {"access_key_secret", secret},
                                               {"security_token", token},
                                               {"expiration", now + kGrantSeconds}}},
                    {"bucket", kBucket},
                    {"objects", objects},
                    {"endpoint", service.host()},
                    {"region", "local"},
                    {"accelerate", service.host()},
                    {"callback", QJsonObject{{"url", service.url("/app/glimmer/callbacks/oss")},
                                             {"body", "object=${object}&size=${size}&x:filename=${x:filename}"},
                                             {"type", "application/x-www-form-urlencoded"}}}});
}

// Rebuilds the text that the client signed, one item to a line, and returns its HMAC-SHA1 in
// Base64. An empty Content-MD5 still takes up its line. The x-oss- headers follow in the order in
// which request.headers yields them, and their names are matched in lower case; a change to either
// would alter the signature.
QString signatureOf(const Request& request, const QString& secret)
{
    QStringList lines{request.method, request.header("Content-MD5"), request.header("Content-Type"),
                      request.header("Date")};
    for (const auto& [name, value] : request.headers.asKeyValueRange()) {
        if (name.startsWith("x-oss-"))
            lines << name + ':' + value;
    }
    // The path holds the object key, so a signature made for one object does not fit another.
    lines << request.path;
    return QMessageAuthenticationCode::hash(lines.join('\n').toUtf8(), secret.toUtf8(), QCryptographicHash::Sha1)
        .toBase64();
}

/// The owner of the live grant that signed the request.
std::optional<QString> signerOf(Service& service, const Request& request)
{
    static const QRegularExpression form("^OSS (\\w+):(.+)$");
    const QRegularExpressionMatch authorization = form.match(request.header("Authorization"));
    // A header that does not match the form leaves both captures empty, so the key id looked up is
    // empty too. The token has to belong to the same grant as the key id.
    const auto grant = service.database().row(
        "SELECT * FROM storage_grants WHERE key_id = ? AND token = ? AND expires > ?",
        {authorization.captured(1), request.header("x-oss-security-token"), Clock::now().toSecsSinceEpoch()});
    if (!grant || authorization.captured(2) != signatureOf(request, grant->value("secret").toString()))
        return std::nullopt;
    return grant->value("owner").toString();
}

/// The name that the upload's callback gives the file; empty where it gives none.
QString fileNameOf(const Request& request)
{
    // The header is JSON in Base64, and its callbackBody is a query string. Where either fails to
    // parse, the name comes out empty. Decoding follows the split into fields, so a%26b.png yields
    // a&b.png.
    const auto callback = QJsonDocument::fromJson(QByteArray::fromBase64(request.header("x-oss-callback").toUtf8()));
    return QUrlQuery(callback["callbackBody"].toString()).queryItemValue("x:filename", QUrl::FullyDecoded);
}

/// The owner of the grant that signed an upload, or the store's refusal: all of it is told by the head.
Result<QString, Reply> uploaderOf(Service& service, const Request& head)
{
    const QString objectKey = head.captures[0];
    if (const std::optional<Reply> refusal = refuseDate(service, head))
        return *refusal;
    const std::optional<QString> owner = signerOf(service, head);
    // The slash is part of the test: for an owner 12, a key that starts with 123/ must not pass.
    if (!owner || !objectKey.startsWith(*owner + '/'))
        return storeError(service, 403, "AccessDenied", "Access denied.");
    // The object key is measured as well, because put uses it as the file's name when the callback
    // gives none.
    if (fileNameOf(head).size() > kLongestName || objectKey.size() > kLongestName)
        return storeError(service, 400, "InvalidArgument",
                          QString("A name has at most %1 characters.").arg(kLongestName));
    return *owner;
}

/// Plays the storage service and the callback that it would call, for an upload that the route's head check let by.
Reply put(Service& service, const Request& request)
{
    // The grant is looked up afresh, since it may have expired while the body was arriving.
    const std::optional<QString> owner = signerOf(service, request);
    if (!owner)
        return storeError(service, 403, "AccessDenied", "Access denied.");
    const QString objectKey = request.captures[0];
    const QString name = fileNameOf(request);
    service.reach("storing");
    // A deletion of the grant's account since the check has revoked it.
    const std::optional<Resource> resource =
        addResourceIf(service, *owner, name.isEmpty() ? objectKey : name, request.content(),
                      [&] { return signerOf(service, request) == owner; });
    if (!resource)
        return storeError(service, 403, "AccessDenied", "Access denied.");
    return Reply::success(QJsonObject{{"size", resource->size},
                                      {"url", service.fileUrl(resource->file)},
                                      {"type", kImageType},
                                      {"resource_id", resource->id},
                                      {"uniqid", QFileInfo(objectKey).baseName()}});
}

void addStorage(Service& service)
{
    createResourcesTable(service);
    service.database().execute("CREATE TABLE IF NOT EXISTS storage_grants "
                               "(key_id TEXT PRIMARY KEY, secret TEXT, token TEXT, owner TEXT, expires INTEGER)");
    service.routeSignedIn("POST", "/app/glimmer/authorizations/oss", std::bind_front(authorize, std::ref(service)));
    // An upload that the store would refuse is refused before its body is read.
    const auto refuseUpload = [&service](const Request& head) -> std::optional<Reply> {
        const Result<QString, Reply> owner = uploaderOf(service, head);
        // Turns the result round: an owner means no refusal, and an error is itself the reply to
        // send.
        return owner ? std::nullopt : std::optional(owner.error());
    };
    // A plain route, as the signature stands in for the login. The capture takes everything after
    // the bucket, slashes included, and is the object key that uploaderOf and put read.
    service.route("PUT", '/' + kBucket + "/(.+)", std::bind_front(put, std::ref(service)),
                  {.largestBody = kLargestPicture, .refuseHead = refuseUpload});
}

const EndpointGroup group(addStorage);

} // namespace

} // namespace LocalService
