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
constexpr size_t kLargestBody = 256 << 20;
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
    Request request{.method = text(incoming.method), .path = text(incoming.path), .target = text(incoming.target)};
    for (const auto& [name, value] : incoming.params)
        request.query[text(name)] = text(value);
    for (const auto& [name, value] : incoming.headers)
        request.headers[text(name).toLower()] = text(value);
    return request;
}

bool readBody(Request& request, const httplib::ContentReader& reader)
{
    return reader([&](const char* data, size_t size) {
        request.body.append(data, qsizetype(size));
        return true;
    });
}

bool readParts(Request& request, const httplib::ContentReader& reader)
{
    const auto text = QString::fromStdString;
    return reader(
        [&](const httplib::MultipartFormData& part) {
            request.parts.append({text(part.name), text(part.filename), text(part.content_type)});
            return true;
        },
        [&](const char* data, size_t size) {
            request.parts.last().content.append(data, qsizetype(size));
            return true;
        });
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

void TlsServer::start(const Responder& responder)
{
    const auto withoutBody = [responder](const httplib::Request& incoming, httplib::Response& response) {
        answer(response, responder(requestOf(incoming)));
    };
    const auto withBody = [responder](const httplib::Request& incoming, httplib::Response& response,
                                      const httplib::ContentReader& reader) {
        Request request = requestOf(incoming);
        if (incoming.is_multipart_form_data() ? readParts(request, reader) : readBody(request, reader))
            answer(response, responder(std::move(request)));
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
