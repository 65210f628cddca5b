#include "LocalService/TlsServer.h"

#include "LocalService/OwnFiles.h"
#include "LocalService/Server/Certificate.h"
#include "LocalService/Server/Listener.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <stdexcept>

namespace LocalService {

namespace asio = Server::asio;

namespace {

/// `deadlines`, unless they cannot be kept.
TlsServer::Deadlines checked(TlsServer::Deadlines deadlines)
{
    // A body's deadline is reckoned by it.
    if (deadlines.bodyRate <= 0)
        throw std::invalid_argument("The least rate of a body is more than 0 bytes a second");
    return deadlines;
}

} // namespace

TlsServer::TlsServer(const QString& folder) : TlsServer(folder, Deadlines()) {}

TlsServer::TlsServer(const QString& folder, Deadlines deadlines)
    : m_certificatePath(folder + "/certificate.pem"), m_listener(std::make_unique<Server::Listener>(checked(deadlines)))
{
    const QString keyPath = folder + "/key.pem";
    if (!QFile::exists(m_certificatePath) || !QFile::exists(keyPath))
        Server::makeCertificate(m_certificatePath, keyPath);
    asio::ssl::context& tls = m_listener->tls();
    try {
        // OpenSSL's buffers of some 34 KB a connection are taken only while a record is under way.
        SSL_CTX_set_mode(tls.native_handle(), SSL_MODE_RELEASE_BUFFERS);
        tls.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                        asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1);
        // The client chooses the key exchange among those that the server takes, so a stranger would choose the
        // dearest: P-384 and P-521 cost a key exchange 7 to 25 times the work of these two, which every client has
        // (and OpenSSL's settings may put P-384 first).
        if (SSL_CTX_set1_groups_list(tls.native_handle(), "X25519:P-256") != 1)
            throw std::runtime_error("OpenSSL takes neither X25519 nor P-256");
    } catch (const boost::system::system_error& error) {
        throw std::runtime_error(std::string("Cannot set up TLS: ") + error.what());
    }
    // Each is named apart, since either may be what cannot be used; removing one makes both anew.
    const auto use = [](const QString& path, const std::function<void(const std::string&)>& load) {
        try {
            load(QFile::encodeName(path).toStdString());
        } catch (const boost::system::system_error&) {
            throw std::runtime_error("Cannot use " + path.toStdString() + "; remove it to get a new one");
        }
    };
    use(m_certificatePath, [&](const std::string& file) { tls.use_certificate_chain_file(file); });
    use(keyPath, [&](const std::string& file) { tls.use_private_key_file(file, asio::ssl::context::pem); });

    // What a crash left half received.
    QString& spoolFolder = m_listener->shared().spoolFolder;
    spoolFolder = folder + "/incoming";
    QDir(spoolFolder).removeRecursively();
    if (!makeOwnFolder(spoolFolder))
        throw std::runtime_error("Cannot make the folder " + spoolFolder.toStdString());
}

TlsServer::~TlsServer()
{
    stop();
}

void TlsServer::setProbes(Probes probes)
{
    m_listener->shared().probes = std::move(probes);
}

void TlsServer::setMostConnections(int most)
{
    m_listener->setMostConnections(most);
}

std::optional<int> TlsServer::bind(int port)
{
    return m_listener->bind(port);
}

void TlsServer::start(const Admitter& admit, const Responder& respond)
{
    m_listener->start(admit, respond);
}

void TlsServer::stop()
{
    m_listener->stop();
}

} // namespace LocalService
