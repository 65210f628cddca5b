#pragma once

#include <QJsonObject>
#include <QMap>
#include <QStringList>

#include <functional>
#include <optional>

namespace LocalService {

struct FormPart {
    QString name;
    QString fileName;
    QString contentType;
    QByteArray content;
};

struct Request {
    QString method;
    /// Decoded, without the query.
    QString path;
    /// Path and query as they were on the wire.
    QString target;
    QMap<QString, QString> query;
    /// By lower-case name.
    QMap<QString, QString> headers;
    /// Empty for a multipart form, whose `parts` are in the order sent.
    QByteArray body;
    QList<FormPart> parts;
    /// What the groups of the route's pattern matched, from index 0.
    QStringList captures;
    /// The caller's IP address.
    QString address;

    QString header(const QString& name) const { return headers.value(name.toLower()); }
    /// Empty unless the body is a JSON object.
    QJsonObject json() const;
    std::optional<FormPart> part(const QString& name) const;
    /// The text of a query item, a member of the JSON body or a form part, whichever has the name.
    QString value(const QString& name) const;
    QString bearerToken() const;
    /// The language that the caller reads: the user service's "language", else the first of "Accept-Language".
    /// Such as "zh", "en" or "tw"; "en" when neither says.
    QString language() const;
};

struct Reply {
    int httpStatus = 200;
    QByteArray contentType = "application/json";
    QByteArray body;

    /// The envelope {"status": 200, "message": "success", "data": …}.
    static Reply success(const QJsonValue& data = QJsonObject());
    /// The envelope {"status": …, "message": …}, which travels with HTTP status 200 unless told otherwise.
    static Reply failure(int status, const QString& message, int httpStatus = 200);
    /// HTTP status 401, on which the app renews its token.
    static Reply unauthorized();
    static Reply notFound();
    /// HTTP status 413, for a body of more than `largest` bytes.
    static Reply tooLarge(qint64 largest);
    /// An object or an array, without an envelope.
    static Reply json(const QJsonValue& value, int httpStatus = 200);
    static Reply content(const QByteArray& body, const QByteArray& contentType);
};

using Handler = std::function<Reply(const Request&)>;

} // namespace LocalService
