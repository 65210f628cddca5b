/*
 * Builds an EC key and a certificate signed with that same key, all in memory, then passes each
 * through `writePem`, which encodes it to PEM and hands the bytes to `writeOwnFile`. The key goes
 * first, so a failure there leaves no new certificate behind, while a failure on the certificate
 * leaves the new key already written.
 */
#include "LocalService/Server/Certificate.h"

#include "LocalService/OwnFiles.h"

#include <QRandomGenerator>

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

namespace LocalService::Server {

namespace {

using namespace std::chrono_literals;

constexpr std::chrono::seconds kCertificateLifetime = std::chrono::years(20);
// Backdates the start by 86,400 seconds, so that a client whose clock runs up to a day behind
// still accepts the certificate.
constexpr std::chrono::seconds kClockTolerance = 24h;

template <typename T>
using Owned = std::unique_ptr<T, void (*)(T*)>;

void writePem(const QString& path, const std::function<int(BIO*)>& encode)
{
    const Owned<BIO> buffer(BIO_new(BIO_s_mem()), BIO_free_all);
    char* data = nullptr;
    // A failed encoding counts as size 0, so it throws below before any file is written.
    const long size = encode(buffer.get()) ? BIO_get_mem_data(buffer.get(), &data) : 0;
    if (size <= 0 || !writeOwnFile(path, QByteArray(data, size)))
        throw std::runtime_error("Cannot write " + path.toStdString());
}

} // namespace

void makeCertificate(const QString& certificatePath, const QString& keyPath)
{
    const Owned<EVP_PKEY> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    const Owned<X509> owner(X509_new(), X509_free);
    X509* certificate = owner.get();
    X509_set_version(certificate, X509_VERSION_3);
    ASN1_INTEGER_set_uint64(X509_get_serialNumber(certificate), QRandomGenerator::system()->generate64());
    X509_gmtime_adj(X509_getm_notBefore(certificate), -kClockTolerance.count());
    // Counted from now, not from the backdated start: 631,139,040 seconds, which fits even a
    // 32-bit `long`.
    X509_gmtime_adj(X509_getm_notAfter(certificate), kCertificateLifetime.count());
    X509_set_pubkey(certificate, key.get());

    X509_NAME* name = X509_get_subject_name(certificate);
    const auto* commonName = reinterpret_cast<const unsigned char*>("Matte Craft local service");
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, commonName, -1, -1, 0);
    // Copies the name, so the common name must be in it by now.
    X509_set_issuer_name(certificate, name);
    const Owned<X509_EXTENSION> hosts(
        X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"), X509_EXTENSION_free);
    X509_add_ext(certificate, hosts.get(), -1);
    // Comes last, as the signature covers every field set above.
    X509_sign(certificate, key.get(), EVP_sha256());

    writePem(keyPath,
             [&](BIO* out) { return PEM_write_bio_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr); });
    writePem(certificatePath, [&](BIO* out) { return PEM_write_bio_X509(out, certificate); });
}

} // namespace LocalService::Server
