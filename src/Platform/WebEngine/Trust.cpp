/*
 * Verifies a server's certificate with OpenSSL against a store that holds only the given
 * authorities, not the system's. Certificates cross over from Qt as DER, and owning pointers free
 * the OpenSSL objects on each way out.
 */
#include "Platform/WebEngine/Trust.h"

#include <openssl/x509v3.h>

#include <memory>

namespace {

template <typename T>
using Owned = std::unique_ptr<T, void (*)(T*)>;

Owned<X509> toX509(const QSslCertificate& certificate)
{
    // Must stay alive while d2i_X509 reads through `bytes`. Data that cannot be parsed gives a
    // null pointer.
    const QByteArray der = certificate.toDer();
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.constData());
    return {d2i_X509(nullptr, &bytes, der.size()), X509_free};
}

} // namespace

bool isTrusted(const QList<QSslCertificate>& chain, const QString& host, const QList<QSslCertificate>& authorities)
{
    // An empty name would switch the host check off.
    if (chain.isEmpty() || host.isEmpty())
        return false;
    const Owned<X509_STORE> store(X509_STORE_new(), X509_STORE_free);
    // The store takes its own reference, so the temporary may go.
    for (const QSslCertificate& authority : authorities)
        X509_STORE_add_cert(store.get(), toX509(authority).get());
    const Owned<STACK_OF(X509)> intermediates(sk_X509_new_null(),
                                              [](auto* stack) { sk_X509_pop_free(stack, X509_free); });
    // These only help to build the path; sent by the server, they are not trust anchors.
    for (const QSslCertificate& certificate : chain.mid(1)) {
        if (auto intermediate = toX509(certificate))
            sk_X509_push(intermediates.get(), intermediate.release());
    }

    const Owned<X509> server = toX509(chain.first());
    const Owned<X509_STORE_CTX> context(X509_STORE_CTX_new(), X509_STORE_CTX_free);
    if (!server || !X509_STORE_CTX_init(context.get(), store.get(), server.get(), intermediates.get()))
        return false;
    X509_VERIFY_PARAM* wanted = X509_STORE_CTX_get0_param(context.get());
    const QByteArray name = host.toUtf8();
    // A host that is no IP address fails the first call and is then set as a DNS name.
    return X509_STORE_CTX_set_purpose(context.get(), X509_PURPOSE_SSL_SERVER) &&
           (X509_VERIFY_PARAM_set1_ip_asc(wanted, name) || X509_VERIFY_PARAM_set1_host(wanted, name, name.size())) &&
           X509_verify_cert(context.get()) == 1;
}
