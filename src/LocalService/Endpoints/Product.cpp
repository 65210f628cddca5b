/*
 * Takes the app's install reports, update checks and feedback, and publishes the product id and
 * keys as settings. addProduct obtains the keys once and gives the same pair to the settings and
 * to installReport, so that both sides sign and encrypt alike. An install report passes through
 * installReport, which accepts it plain or encrypted, into recordInstall, which keeps one row for
 * each device. Feedback goes into files rather than the database. The group object at the end
 * hands addProduct to EndpointGroup.
 */
#include "LocalService/Fields.h"
#include "LocalService/OwnFiles.h"
#include "LocalService/Service.h"
#include "Platform/Core/Clock.h"
#include "Platform/Core/Crypto.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace LocalService {

namespace {

constexpr int kProductId = 482;
constexpr char kLatestVersion[] = "1.0.0";
constexpr int kNewDevice = 1;
constexpr int kKnownDevice = 0;
/// The app's is some 400 bytes.
constexpr qsizetype kLongestReport = 4096;
/// Six attached pictures of at most 2000 × 2000 pixels, as PNGs at their largest, and the app's logs.
constexpr qint64 kLargestFeedback = 128 << 20;
/// Feedback needs no account, so one address may send only this many a minute.
constexpr int kFeedbacksPerMinute = 5;

struct Keys {
    QByteArray app;
    QByteArray aes;
};

// X-Encrypt must hold three fields: one that enters the hash as it stands, the app key, and the
// MD5 in hex of the joined text. The body is hashed as it arrived, still in Base64. A split yields
// at least one field even for an empty header, so fields[0] exists, but the size test has to stay
// ahead of fields[1] and fields[2].
bool isSigned(const Request& request, const Keys& keys)
{
    const QByteArrayList fields = request.header("X-Encrypt").toUtf8().split(',');
    const QByteArray signedText =
        (request.path + request.method).toUtf8() + request.body + fields[0] + keys.app + keys.aes;
    return fields.size() == 3 && fields[1] == keys.app && fields[2] == Crypto::md5Hex(signedText);
}

Reply recordInstall(Service& service, const QJsonObject& report)
{
    const QString device = report["device_hash"].toString();
    if (device.isEmpty())
        return Reply::failure(400, "The report names no device");
    if (const std::optional<Reply> refusal = refuseLongFields(report))
        return *refusal;
    // The limit applies to the report written out again as compact JSON, so spaces and line breaks
    // in the request do not count.
    const QByteArray stored = QJsonDocument(report).toJson(QJsonDocument::Compact);
    if (stored.size() > kLongestReport)
        return Reply::failure(400, QString("A report has at most %1 bytes").arg(kLongestReport));
    // Any stranger sends them, for as many devices as it likes.
    service.keepDiskReserve(stored.size());
    bool isKnown = false;
    // A device is new once, however many of its reports come at once.
    service.database().transaction([&] {
        isKnown = service.database().row("SELECT 1 FROM installs WHERE device = ?", {device}).has_value();
        service.database().execute("INSERT OR REPLACE INTO installs VALUES (?, ?)", {device, QString(stored)});
    });
    // The first report of a device gets type 1, and a second one type 0, though its text still
    // replaces the first.
    return Reply::success(QJsonObject{{"type", isKnown ? kKnownDevice : kNewDevice}});
}

Reply installReport(Service& service, const Keys& keys, const Request& request)
{
    if (request.header("X-Encrypt").isEmpty())
        return recordInstall(service, request.json());
    if (!isSigned(request, keys))
        return Reply::failure(403, "Wrong signature", 403);
    // A body that cannot be decrypted becomes an empty one, which parses to an empty object, so
    // recordInstall answers that no device is named.
    const QByteArray report = Crypto::aesDecrypt(QByteArray::fromBase64(request.body), keys.aes, keys.aes).valueOr({});
    const Reply reply = recordInstall(service, QJsonDocument::fromJson(report).object());
    // Only the body is carried over from recordInstall's reply, so a refusal too reaches the app
    // encrypted.
    return Reply::content(Crypto::aesEncrypt(reply.body, keys.aes, keys.aes)->toBase64(), "text/plain");
}

Reply latestVersion(Service& service, const Request&)
{
    const QJsonObject changeLog{{"en", "Sharper edges and faster cut-outs."},
                                {"zh", "边缘更清晰，抠图更快。"},
                                {"tw", "邊緣更清晰，去背更快。"}};
    return Reply::success(QJsonObject{{"version", kLatestVersion},
                                      {"install_type", "normal"},
                                      {"change_log", QJsonArray{changeLog}},
                                      {"audit_status", 1},
                                      {"url", service.url()}});
}

/// Each feedback gets a folder below "feedback", with form.json and files.zip.
Reply feedback(Service& service, const Request& request)
{
    const std::optional<FormPart> archive = request.part("files");
    if (!archive)
        return Reply::failure(400, "The archive is missing");
    QJsonObject form;
    // Only parts without a file name are form fields, which keeps the archive out of form.json. Of
    // two fields with one name, the later stays.
    for (const FormPart& part : request.parts) {
        if (part.fileName.isEmpty())
            form[part.name] = QString(part.content);
    }
    const QByteArray formFile = QJsonDocument(form).toJson();
    // A spooled archive is linked, and its blocks were counted as it arrived.
    service.keepDiskReserve(formFile.size() + (archive->file ? 0 : archive->content.size()));
    // The random part keeps two feedbacks of the same second in separate folders.
    const QString folder = service.dataPath("feedback/" + Clock::now().toString("yyyyMMdd-HHmmss-") + randomHex(8));
    const bool isKept = writeOwnFile(folder + "/form.json", formFile) && archive->whole().saveAs(folder + "/files.zip");
    return isKept ? Reply::success() : Reply::failure(500, "The feedback could not be stored");
}

void addProduct(Service& service)
{
    const Keys keys{service.secret("app key", 11).toUtf8(), service.secret("aes key", 16).toUtf8()};
    service.addSetting("app/product_id", QString::number(kProductId));
    service.addSetting("app/key", keys.app);
    service.addSetting("app/aes_key", keys.aes);
    // The primary key on device is what makes recordInstall's INSERT OR REPLACE replace a row
    // instead of adding another.
    service.database().execute("CREATE TABLE IF NOT EXISTS installs (device TEXT PRIMARY KEY, report TEXT)");

    const QString root = "/base/support/v2/";
    service.route("POST", root + "client/collections", std::bind_front(installReport, std::ref(service), keys));
    service.route("GET", root + "client/updates/\\d+", std::bind_front(latestVersion, std::ref(service)));
    service.route("POST", root + "feedbacks", std::bind_front(feedback, std::ref(service)),
                  {.largestBody = kLargestFeedback, .callsPerMinute = kFeedbacksPerMinute, .takesForm = true});
}

const EndpointGroup group(addProduct);

} // namespace

} // namespace LocalService
