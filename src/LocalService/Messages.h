#pragma once

#include "Platform/Core/Result.h"

#include <QJsonObject>
#include <QMap>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace LocalService {

/// How HTTP writes a moment in its headers (RFC 1123, in GMT), for QLocale::c(): "Sun, 06 Nov 1994 08:49:37 GMT".
inline constexpr auto kHttpDateFormat = "ddd, dd MMM yyyy HH:mm:ss 'GMT'";

/// A file of the service's own that holds what arrived too large to keep in memory. It is removed with this object.
class SpoolFile {
public:
    SpoolFile(QString path, qint64 size) : m_path(std::move(path)), m_size(size) {}
    ~SpoolFile();
    SpoolFile(const SpoolFile&) = delete;
    SpoolFile& operator=(const SpoolFile&) = delete;

    QString path() const { return m_path; }
    qint64 size() const { return m_size; }

private:
    QString m_path;
    qint64 m_size;
};

/// A file opened for a reply, which is sent from disk as the client takes it. Once open it is sent whole, even if its
/// name is removed meanwhile. It is closed with this object.
class OpenFile {
public:
    /// None unless `path` names a regular file that can be read.
    static std::shared_ptr<const OpenFile> open(const QString& path);
    OpenFile(int descriptor, qint64 size) : m_descriptor(descriptor), m_size(size) {}
    ~OpenFile();
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int descriptor() const { return m_descriptor; }
    qint64 size() const { return m_size; }
    /// A path to this file itself, for readers that take one: whatever becomes of its name meanwhile, it opens what
    /// was opened, and no link or pipe put in its place.
    QString path() const { return "/proc/self/fd/" + QString::number(m_descriptor); }
    /// The whole file in memory, for those who change it; none when it cannot be read.
    std::optional<QByteArray> bytes() const;

private:
    int m_descriptor;
    qint64 m_size;
};

/// A body or a form's file as it arrived: its bytes while small, else a file that goes with the last copy.
struct Content {
    QByteArray bytes;
    std::shared_ptr<const SpoolFile> file;

    Content(QByteArray bytes = {}, std::shared_ptr<const SpoolFile> file = {})
        : bytes(std::move(bytes)), file(std::move(file))
    {
    }
    Content(const char* text) : bytes(text) {}
    qint64 size() const { return file ? file->size() : bytes.size(); }
    /// As a file of the owner's alone, without copying a spooled file where it can be linked.
    Result<> saveAs(const QString& path) const;
};

struct FormPart {
    QString name;
    QString fileName;
    QString contentType;
    /// Empty when the part lies in `file`.
    QByteArray content;
    std::shared_ptr<const SpoolFile> file;

    Content whole() const { return {content, file}; }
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
    /// Empty for a multipart form on a route that takes one, whose `parts` are in the order sent, and for a large
    /// body, which lies in `bodyFile`.
    QByteArray body;
    std::shared_ptr<const SpoolFile> bodyFile;
    QList<FormPart> parts;
    /// What the groups of the route's pattern matched, from index 0.
    QStringList captures;
    /// The caller's IP address.
    QString address;

    QString header(const QString& name) const { return headers.value(name.toLower()); }
    Content content() const { return {body, bodyFile}; }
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
    /// Sent in place of `body` when there is one.
    std::shared_ptr<const OpenFile> file;
    /// Fields of the head beside those that the server writes, such as a 405's Allow.
    QMap<QByteArray, QByteArray> headers;

    /// The envelope {"status": 200, "message": "success", "data": …}.
    static Reply success(const QJsonValue& data = QJsonObject());
    /// The envelope {"status": …, "message": …}, which travels with HTTP status 200 unless told otherwise.
    static Reply failure(int status, const QString& message, int httpStatus = 200);
    /// HTTP status 401, on which the app renews its token.
    static Reply unauthorized();
    static Reply notFound();
    /// HTTP status 503, as when the system denies the service memory.
    static Reply busy();
    /// HTTP status 413, for a body of more than `largest` bytes.
    static Reply tooLarge(qint64 largest);
    /// An object or an array, without an envelope.
    static Reply json(const QJsonValue& value, int httpStatus = 200);
    static Reply content(const QByteArray& body, const QByteArray& contentType);
    /// The file at `path`, as it is now; 404 when there is none.
    static Reply fileAt(const QString& path, const QByteArray& contentType);
};

using Handler = std::function<Reply(const Request&)>;

} // namespace LocalService
