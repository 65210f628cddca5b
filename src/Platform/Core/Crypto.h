#pragma once

#include "Platform/Core/Result.h"

#include <QByteArray>

namespace Crypto {

/// AES in CBC mode with PKCS#7 padding. The key has 16, 24 or 32 bytes and the vector 16.
Result<QByteArray> aesEncrypt(const QByteArray& plain, const QByteArray& key, const QByteArray& vector);
Result<QByteArray> aesDecrypt(const QByteArray& cipher, const QByteArray& key, const QByteArray& vector);

/// 32 lower-case hexadecimal digits.
QString md5Hex(const QByteArray& data);
QByteArray hmacSha1(const QByteArray& message, const QByteArray& key);

} // namespace Crypto
