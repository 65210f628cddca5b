#include "LocalService/TlsServer.h"

#include "LocalService/OwnFiles.h"

#include <QFile>
#include <QRandomGenerator>
#include <httplib.h>
#include <openssl/pem.h>

namespace LocalService {

namespace {

using namespace std::chrono_literals;

constexpr size_t kThreadCount = 24;
/// Beyond any route's own limit, which is checked before a body is read.
constexpr size_t kLargestBody = 512 << 20;
constexpr qsizetype kMostParts = 100;
constexpr auto kPatience = 60s;
constexpr std::chrono::seconds kCertificateLifetime = std::chrono::years(20);
constexpr std::chrono::seconds kClockTolerance = 24h;

template <typename T>
using Owned = std::unique_ptr<T, void (*)(T*)>;

void writePem(const QString& path, const std::function<int(BIO*)>& encode)
{
    const Owned<BIO> buffer(BIO_new(BIO_s_mem()), BIO_free_all);
    char* data = nullptr;
    const long size = encode(buffer.get()) ? BIO_get_mem_data(buffer.get(), &data) : 0;
    if (size <= 0 || !writeOwnFile(path, QByteArray(data, size)))
        throw std::runtime_error("Cannot write " + path.toStdString());
}

/// Self-signed, and good for this machine alone.
void makeCertificate(const QString& certificatePath, const QString& keyPath)
{
    const Owned<EVP_PKEY> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    const Owned<X509> owner(X509_new(), X509_free);
    X509* certificate = owner.get();
    X509_set_version(certificate, X509_VERSION_3);
    ASN1_INTEGER_set_uint64(X509_get_serialNumber(certificate), QRandomGenerator::system()->generate64());
    X509_gmtime_adj(X509_getm_notBefore(certificate), -kClockTolerance.count());
    X509_gmtime_adj(X509_getm_notAfter(certificate), kCertificateLifetime.count());
    X509_set_pubkey(certificate, key.get());

    X509_NAME* name = X509_get_subject_name(certificate);
    const auto* commonName = reinterpret_cast<const unsigned char*>("Matte Craft local service");
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, commonName, -1, -1, 0);
    X509_set_issuer_name(certificate, name);
    const Owned<X509_EXTENSION> hosts(
        X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"), X509_EXTENSION_free);
    X509_add_ext(certificate, hosts.get(), -1);
    X509_sign(certificate, key.get(), EVP_sha256());

    writePem(keyPath,
             [&](BIO* out) { return PEM_write_bio_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr); });
    writePem(certificatePath, [&](BIO* out) { return PEM_write_bio_X509(out, certificate); });
}

Request requestOf(const httplib::Request& incoming)
{
    const auto text = QString::fromStdString;
    Request request{.method = text(incoming.method),
                    .path = text(incoming.path),
                    .target = text(incoming.target),
                    .address = text(incoming.remote_addr)};
    for (const auto& [name, value] : incoming.params)
        request.query[text(name)] = text(value);
    for (const auto& [name, value] : incoming.headers)
        request.headers[text(name).toLower()] = text(value);
    return request;
}

/// The length that the head declares; none for a body sent in chunks, whose length is known only at its end.
std::optional<qint64> declaredLength(const httplib::Request& incoming)
{
    if (QByteArray::fromStdString(incoming.get_header_value("Transfer-Encoding")).toLower().contains("chunked"))
        return std::nullopt;
    return QByteArray::fromStdString(incoming.get_header_value("Content-Length")).toLongLong();
}

std::optional<Reply> refusalOf(const TlsServer::Admission& admission, std::optional<qint64> length)
{
    return length > admission.largestBody ? Reply::tooLarge(admission.largestBody) : admission.refusal;
}

void drain(const httplib::Request& incoming, const httplib::ContentReader& reader)
{
    const auto ignore = [](const char*, size_t) { return true; };
    if (incoming.is_multipart_form_data())
        reader([](const httplib::MultipartFormData&) { return true; }, ignore);
    else
        reader(ignore);
}

/// Reads the body into `request` unless it grows past `largest` bytes, or a form past `kMostParts` parts. Returns
/// the reply to one that it did not read whole.
std::optional<Reply> readBody(Request& request, const httplib::Request& incoming, const httplib::ContentReader& reader,
                              qint64 largest)
{
    qint64 total = 0;
    std::optional<Reply> refusal;
    const auto take = [&](QByteArray& content, const char* data, size_t size) {
        if ((total += qint64(size)) > largest) {
            refusal = Reply::tooLarge(largest);
            return false;
        }
        content.append(data, qsizetype(size));
        return true;
    };
    const auto text = QString::fromStdString;
    const bool isRead =
        incoming.is_multipart_form_data()
            ? reader(
                  [&](const httplib::MultipartFormData& part) {
                      if (request.parts.size() == kMostParts) {
                          refusal = Reply::failure(400, QString("A form has at most %1 parts").arg(kMostParts));
                          return false;
                      }
                      request.parts.append({text(part.name), text(part.filename), text(part.content_type)});
                      return true;
                  },
                  [&](const char* data, size_t size) { return take(request.parts.last().content, data, size); })
            : reader([&](const char* data, size_t size) { return take(request.body, data, size); });
    if (isRead)
        return std::nullopt;
    return refusal ? refusal : Reply::failure(400, "The body could not be read", 400);
}

void answer(httplib::Response& response, const std::optional<Reply>& reply)
{
    if (!reply) {
        response.set_content_provider(1, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
        return;
    }
    response.status = reply->httpStatus;
    response.set_content(reply->body.constData(), reply->body.size(), reply->contentType.toStdString());
}

} // namespace

TlsServer::TlsServer(const QString& folder) : m_certificatePath(folder + "/certificate.pem")
{
    const QString keyPath = folder + "/key.pem";
    if (!QFile::exists(m_certificatePath) || !QFile::exists(keyPath))
        makeCertificate(m_certificatePath, keyPath);
    m_server = std::make_unique<httplib::SSLServer>(qUtf8Printable(m_certificatePath), qUtf8Printable(keyPath));
    if (!m_server->is_valid())
        throw std::runtime_error("Cannot use " + m_certificatePath.toStdString() + "; remove it to get a new one");

    m_server->new_task_queue = [] { return new httplib::ThreadPool(kThreadCount); };
    // The default would let two services share one port.
    m_server->set_socket_options([](socket_t socket) {
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // A connection that is kept open ties up a thread, and `stop` would wait for it.
    m_server->set_keep_alive_max_count(1);
    m_server->set_tcp_nodelay(true).set_payload_max_length(kLargestBody);
    m_server->set_read_timeout(kPatience).set_write_timeout(kPatience);
}

TlsServer::~TlsServer()
{
    stop();
}

std::optional<int> TlsServer::bind(int port)
{
    if (port == 0)
        port = m_server->bind_to_any_port(kAddress);
    else if (!m_server->bind_to_port(kAddress, port))
        return std::nullopt;
    return port > 0 ? std::optional(port) : std::nullopt;
}

void TlsServer::start(const Admitter& admit, const Responder& respond)
{
    // The server reads the body of any other method before the route sees it, chunks without a limit.
    m_server->set_pre_routing_handler([admit](const httplib::Request& incoming, httplib::Response& response) {
        if (incoming.method == "POST" || incoming.method == "PUT" || incoming.method == "PATCH" ||
            incoming.method == "DELETE")
            return httplib::Server::HandlerResponse::Unhandled;
        const std::optional<qint64> length = declaredLength(incoming);
        const Admission admission = admit(requestOf(incoming), length);
        const std::optional<Reply> refusal = length ? refusalOf(admission, length) : Reply::tooLarge(0);
        if (!refusal)
            return httplib::Server::HandlerResponse::Unhandled;
        answer(response, refusal);
        return httplib::Server::HandlerResponse::Handled;
    });
    const auto withoutBody = [respond](const httplib::Request& incoming, httplib::Response& response) {
        answer(response, respond(requestOf(incoming)));
    };
    const auto withBody = [admit, respond](const httplib::Request& incoming, httplib::Response& response,
                                           const httplib::ContentReader& reader) {
        Request request = requestOf(incoming);
        const std::optional<qint64> length = declaredLength(incoming);
        const Admission admission = admit(request, length);
        if (const std::optional<Reply> refusal = refusalOf(admission, length)) {
            if (length && *length <= kReadBeforeRefusal)
                drain(incoming, reader);
            return answer(response, refusal);
        }
        const std::optional<Reply> unread = readBody(request, incoming, reader, admission.largestBody);
        answer(response, unread ? unread : respond(std::move(request)));
    };
    const std::string anyPath = ".*";
    m_server->Get(anyPath, withoutBody).Post(anyPath, withBody).Put(anyPath, withBody);
    m_server->Patch(anyPath, withBody).Delete(anyPath, withBody);

    m_listener = std::thread([this] { m_server->listen_after_bind(); });
    // Until then the server would ignore `stop`.
    while (!m_server->is_running())
        std::this_thread::sleep_for(100us);
}

void TlsServer::stop()
{
    if (!m_listener.joinable())
        return;
    m_server->stop();
    m_listener.join();
}

} // namespace LocalService
