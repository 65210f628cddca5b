#include "Platform/Core/Crypto.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <openssl/evp.h>

#include <memory>

namespace {

constexpr int kBlockSize = 16;

enum Direction { decrypting = 0, encrypting = 1 };

const EVP_CIPHER* cipherFor(const QByteArray& key)
{
    switch (key.size()) {
    case 16:
        return EVP_aes_128_cbc();
    case 24:
        return EVP_aes_192_cbc();
    case 32:
        return EVP_aes_256_cbc();
    default:
        return nullptr;
    }
}

const uchar* bytes(const QByteArray& data)
{
    return reinterpret_cast<const uchar*>(data.constData());
}

Result<QByteArray> runAes(Direction direction, const QByteArray& input, const QByteArray& key, const QByteArray& vector)
{
    const EVP_CIPHER* cipher = cipherFor(key);
    if (!cipher || vector.size() != kBlockSize)
        return Error{"The key or the initialisation vector has the wrong length"};

    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  EVP_CIPHER_CTX_free);
    QByteArray output(input.size() + kBlockSize, Qt::Uninitialized);
    auto* const start = reinterpret_cast<uchar*>(output.data());
    int bodySize = 0;
    int tailSize = 0;
    if (!EVP_CipherInit_ex(context.get(), cipher, nullptr, bytes(key), bytes(vector), direction) ||
        !EVP_CipherUpdate(context.get(), start, &bodySize, bytes(input), int(input.size())) ||
        !EVP_CipherFinal_ex(context.get(), start + bodySize, &tailSize))
        return Error{"The cipher text has the wrong length or padding"};
    return output.left(bodySize + tailSize);
}

} // namespace

Result<QByteArray> Crypto::aesEncrypt(const QByteArray& plain, const QByteArray& key, const QByteArray& vector)
{
    return runAes(encrypting, plain, key, vector);
}

Result<QByteArray> Crypto::aesDecrypt(const QByteArray& cipher, const QByteArray& key, const QByteArray& vector)
{
    return runAes(decrypting, cipher, key, vector);
}

QString Crypto::md5Hex(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex();
}

QByteArray Crypto::hmacSha1(const QByteArray& message, const QByteArray& key)
{
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha1);
}
