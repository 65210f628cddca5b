/*
 * Backs requests, replies and the files they carry. What arrives is read through lookups that
 * answer with an empty value where nothing fits, so a handler need not tell a missing field from a
 * malformed body. A large body moves as a shared spool file, which can be saved under a second
 * name without copying. Replies are built on one JSON writer, except for raw content and files,
 * whose descriptor stays open as long as some copy of the reply holds it.
 */
#include "LocalService/Messages.h"

#include "LocalService/OwnFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LocalService {

SpoolFile::~SpoolFile()
{
    QFile::remove(m_path);
}

std::shared_ptr<const OpenFile> OpenFile::open(const QString& path)
{
    // A link among stored files is none of them. A pipe would hold the open up until a writer came; what is not a
    // regular file is refused once open, and a regular file's reads ignore O_NONBLOCK.
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    struct stat status {};
    // Asked of the descriptor, not the path, so the type and size belong to the very file that was
    // opened.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return nullptr;
    }
    return std::make_shared<const OpenFile>(descriptor, qint64(status.st_size));
}

OpenFile::~OpenFile()
{
    ::close(m_descriptor);
}

std::optional<QByteArray> OpenFile::bytes() const
{
    QByteArray bytes(m_size, Qt::Uninitialized);
    // A read may return less than asked, so it goes on from where it stopped. Reading at an
    // explicit offset leaves the descriptor's shared position alone. An empty file skips the loop
    // and gives empty bytes, not none.
    for (qint64 read = 0; read < m_size;) {
        const ssize_t size = ::pread(m_descriptor, bytes.data() + read, size_t(m_size - read), read);
        // Zero means the file has shrunk since it was opened: its uninitialized rest must not be
        // returned.
        if (size <= 0)
            return std::nullopt;
        read += size;
    }
    return bytes;
}

Result<> Content::saveAs(const QString& path) const
{
    if (!file)
        return writeOwnFile(path, bytes);
    if (!makeOwnFolder(QFileInfo(path).absolutePath()))
        return Error{"Cannot make the folder for " + path};
    // A link keeps the spooled file's mode, which is the owner's alone; the spool goes when its last name does.
    if (::link(QFile::encodeName(file->path()).constData(), QFile::encodeName(path).constData()) == 0)
        return Done{};
    // Linking fails across file systems, for one. The copy does not overwrite, so a name already
    // taken ends in an error.
    QFile copy(file->path());
    if (!copy.copy(path) || !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner))
        return Error{copy.errorString()};
    return Done{};
}

QJsonObject Request::json() const
{
    return QJsonDocument::fromJson(body).object();
}

std::optional<FormPart> Request::part(const QString& name) const
{
    // Of parts with the same name, the first sent is taken.
    const auto found = std::ranges::find(parts, name, &FormPart::name);
    return found == parts.end() ? std::nullopt : std::optional(*found);
}

QString Request::value(const QString& name) const
{
    // An item in the query wins even when its value is empty.
    if (query.contains(name))
        return query[name];
    if (const auto field = part(name))
        return field->content;
    // Through a variant, so that the number 5 reads as "5".
    return json().value(name).toVariant().toString();
}

QString Request::bearerToken() const
{
    const QString scheme = "Bearer ";
    const QString authorization = header("Authorization");
    return authorization.startsWith(scheme) ? authorization.mid(scheme.size()) : QString();
}

QString Request::language() const
{
    const QString given = value("language");
    const QString tag = given.isEmpty() ? header("Accept-Language").section(',', 0, 0).section(';', 0, 0) : given;
    // From "en-US,en;q=0.5" the tag is "en-US" and the code "en"; "zh-Hant-HK" becomes "tw" below.
    const QString code = tag.section('-', 0, 0).trimmed().toLower();
    if (code == "zh" && tag.contains("Hant"))
        return "tw";
    return code.isEmpty() ? "en" : code;
}

Reply Reply::success(const QJsonValue& data)
{
    return json(QJsonObject{{"status", 200}, {"message", "success"}, {"data", data}});
}

Reply Reply::failure(int status, const QString& message, int httpStatus)
{
    return json(QJsonObject{{"status", status}, {"message", message}}, httpStatus);
}

Reply Reply::unauthorized()
{
    return failure(401, "Unauthorized", 401);
}

Reply Reply::notFound()
{
    return failure(404, "Not found", 404);
}

Reply Reply::busy()
{
    Reply reply = failure(503, "The service is busy: try again in a moment", 503);
    reply.headers["Retry-After"] = "1";
    return reply;
}

Reply Reply::tooLarge(qint64 largest)
{
    return failure(413, QString("The body is larger than %1 bytes").arg(largest), 413);
}

Reply Reply::json(const QJsonValue& value, int httpStatus)
{
    // A value that is neither array nor object is written as {}.
    const QJsonDocument document = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return {.httpStatus = httpStatus, .body = document.toJson(QJsonDocument::Compact)};
}

Reply Reply::content(const QByteArray& body, const QByteArray& contentType)
{
    return {.contentType = contentType, .body = body};
}

Reply Reply::fileAt(const QString& path, const QByteArray& contentType)
{
    std::shared_ptr<const OpenFile> file = OpenFile::open(path);
    if (!file)
        return notFound();
    return {.contentType = contentType, .file = std::move(file)};
}

} // namespace LocalService
