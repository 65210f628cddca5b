/*
 * Builds a signed PUT for an object-storage bucket and sends it. The address, the date and two
 * "x-oss-" headers are worked out first, then an HMAC-SHA1 over them and the object's path becomes
 * the Authorization header. The shared HTTP client sends the result, and its response turns into
 * either the body or an error whose code tells the kinds of failure apart.
 */
#include "Platform/Core/ObjectStorage.h"

#include "Platform/Core/Crypto.h"
#include "Platform/Core/Json.h"

#include <QHostAddress>
#include <QLocale>
#include <QRegularExpression>

namespace ObjectStorage {

namespace {

QUrl objectUrl(const QString& endpoint, const PutRequest& put)
{
    static const QRegularExpression bucketName(QRegularExpression::anchoredPattern("[a-z0-9][a-z0-9-]*"));
    QUrl url(endpoint, QUrl::StrictMode);
    if (url.host().isEmpty() || !bucketName.match(put.bucket).hasMatch() || put.objectKey.isEmpty())
        return {};
    const QString path = '/' + QUrl::toPercentEncoding(put.objectKey, "/");
    if (QHostAddress(url.host()).isNull()) {
        url.setHost(put.bucket + '.' + url.host());
        // The path is encoded already; the default mode would encode its percent signs again.
        url.setPath(path, QUrl::StrictMode);
    } else {
        url.setPath('/' + put.bucket + path, QUrl::StrictMode);
    }
    return url;
}

// Needs a response with its failure set, which `put` checks first.
Error errorOf(const Http::Response& response)
{
    const auto& [kind, message, detail] = *response.failure;
    switch (kind) {
    case Http::Failure::Kind::RefusedStatus:
        return {message, response.status};
    case Http::Failure::Kind::Cancelled:
        return {message, Cancelled};
    case Http::Failure::Kind::InvalidRequest:
    case Http::Failure::Kind::File:
        return {message, InvalidArgument};
    default:
        return {message, NetworkError};
    }
}

} // namespace

Http::Request Client::request(const PutRequest& put) const
{
    const QByteArray contentType = Http::contentTypeOf(put.objectKey);
    // The C locale keeps day and month names English. The same text is signed and sent.
    const QByteArray date = QLocale::c().toString(Clock::now().toUTC(), "ddd, dd MMM yyyy HH:mm:ss 'GMT'").toUtf8();
    // In name order, as the signature wants them.
    Http::Headers headers{{"x-oss-callback", Json::serialize(put.callbackParameters).toBase64()},
                          {"x-oss-security-token", credentials.securityToken.toUtf8()}};

    // The empty second entry is the place of a Content-MD5, which is not sent.
    QByteArrayList lines{"PUT", "", contentType, date};
    for (const auto& [name, value] : headers)
        lines << name + ':' + value;
    // The signature takes the key as it is, not percent-encoded as in the address.
    lines << ('/' + put.bucket + '/' + put.objectKey).toUtf8();
    const QByteArray signature = Crypto::hmacSha1(lines.join('\n'), credentials.secretKey.toUtf8());

    // Added only after signing, since the loop above signs whatever `headers` holds.
    headers.append({{"Date", date},
                    {"Content-Type", contentType},
                    {"Authorization", "OSS " + credentials.accessKeyId.toUtf8() + ':' + signature.toBase64()}});
    Http::Request request{.method = Http::Method::Put,
                          .url = objectUrl(endpoint, put),
                          .headers = headers,
                          .acceptedStatuses = {200},
                          .uploadProgress = put.progress};
    std::visit([&](const auto& content) { request.body = content; }, put.content);
    return request;
}

Http::Task Client::put(const PutRequest& put, std::function<void(const Result<QByteArray>&)> completion) const
{
    return Http::Client::shared().send(request(put), [completion](const Http::Response& response) {
        notify(completion, response.failure ? Result<QByteArray>(errorOf(response)) : response.body);
    });
}

} // namespace ObjectStorage
