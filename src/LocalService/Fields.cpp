#include "LocalService/Fields.h"

#include "LocalService/Service.h"

#include <QJsonArray>

namespace LocalService {

namespace {

/// In characters, for each field that may be stored or worked on. A member of a JSON object goes by its own name,
/// an item of a list by the list's.
const QHash<QString, qsizetype>& longestValues()
{
    static const QHash<QString, qsizetype> longest = {
        // Identifiers: a device's is 32 hexadecimal digits.
        {"device_hash", 128},
        {"hash", 128},
        {"api_token", 256},
        {"idfa", 64},
        // An account. An address has at most 254 characters, a number 15 digits.
        {"email", 254},
        {"contact", 254},
        {"telephone", 32},
        {"country_code", 8},
        {"nickname", 64},
        {"avatar", 2048},
        {"password", 128},
        {"password_confirm", 128},
        {"captcha", 16},
        {"scene", 16},
        // Language tags and region codes.
        {"language", 35},
        {"region", 16},
        // The platforms' credentials.
        {"access_token", 4096},
        {"access_secret", 4096},
        {"id_token", 4096},
        {"code", 4096},
        {"token", 4096},
        // A file name on Linux has at most 255 bytes.
        {"filename", 255},
        {"action", 64},
        // What people write.
        {"description", 20'000},
        {"problem_content", 20'000},
    };
    return longest;
}

constexpr qsizetype kLongestOtherValue = 1024;
constexpr int kMostFields = 100;

class Check {
public:
    /// Whether the value may be taken.
    bool take(const QString& name, const QString& path, qsizetype length)
    {
        if (++m_count > kMostFields) {
            m_refusal = Reply::failure(400, QString("A request has at most %1 fields").arg(kMostFields));
            return false;
        }
        const qsizetype longest = longestValues().value(name, kLongestOtherValue);
        if (length <= longest)
            return true;
        m_refusal = Reply::failure(400, QString("%1 is longer than %2 characters").arg(path).arg(longest));
        return false;
    }

    bool take(const QString& name, const QString& path, const QJsonValue& value)
    {
        if (value.isObject()) {
            const QJsonObject object = value.toObject();
            for (auto member = object.begin(); member != object.end(); ++member) {
                if (!take(member.key(), path.isEmpty() ? member.key() : path + '.' + member.key(), member.value()))
                    return false;
            }
            return true;
        }
        if (value.isArray()) {
            const QJsonArray items = value.toArray();
            return std::ranges::all_of(items, [&](const QJsonValue& item) { return take(name, path, item); });
        }
        return take(name, path, value.isString() ? value.toString().size() : 0);
    }

    std::optional<Reply> refusal() const { return m_refusal; }

private:
    int m_count = 0;
    std::optional<Reply> m_refusal;
};

} // namespace

std::optional<Reply> refuseLongFields(const Request& request)
{
    Check check;
    for (const auto& [name, value] : request.query.asKeyValueRange()) {
        if (!check.take(name, name, value.size()))
            return check.refusal();
    }
    // Handlers read fields from memory, and what went to a file for want of budget is read back up to this much: a
    // form whose fields hold more is refused, so that none reaches its handler empty.
    qint64 fieldBytes = 0;
    for (const FormPart& part : request.parts) {
        // A file's content is bounded by the route's limit on the body. A field so long that it was spooled counts
        // by its bytes, which no field's limit comes near.
        const qsizetype length = part.file ? qsizetype(part.file->size()) : QString::fromUtf8(part.content).size();
        const bool isTaken = part.fileName.isEmpty() ? check.take(part.name, part.name, length)
                                                     : check.take("filename", "filename", part.fileName.size());
        if (!isTaken)
            return check.refusal();
        if (part.fileName.isEmpty())
            fieldBytes += part.file ? part.file->size() : part.content.size();
        // Refused as the form itself is, as one that could not be read: no field alone is too long.
        if (fieldBytes > TlsServer::kLargestKeptInMemory)
            return Reply::failure(
                400, QString("A form's fields have at most %1 bytes together").arg(TlsServer::kLargestKeptInMemory),
                400);
    }
    // A larger body is a picture; the routes that take one read no JSON from it.
    if (request.body.size() <= kLargestForm && !check.take({}, {}, request.json()))
        return check.refusal();
    return std::nullopt;
}

std::optional<Reply> refuseLongFields(const QJsonObject& object)
{
    Check check;
    return check.take({}, {}, object) ? std::nullopt : check.refusal();
}

} // namespace LocalService
