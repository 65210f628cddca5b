#include "QFCommonTools/QFAESCrypto.h"

#include "Platform/Core/Console.h"
#include "Platform/Core/Crypto.h"

namespace {

std::optional<QByteArray> reported(const Result<QByteArray>& result)
{
    if (result)
        return *result;
    printLine(result.error().message);
    return std::nullopt;
}

} // namespace

std::optional<QString> QFCommonTools::aesEncrypt(const QString& text, const QString& key)
{
    const auto cipher = reported(Crypto::aesEncrypt(text.toUtf8(), key.toUtf8(), key.toUtf8()));
    return cipher ? std::optional<QString>(cipher->toBase64()) : std::nullopt;
}

std::optional<QString> QFCommonTools::aesDecrypt(const QString& base64, const QString& key)
{
    // Standard Base64 comes in whole quartets; Qt alone would take a text without its padding.
    const auto cipher = QByteArray::fromBase64Encoding(base64.toUtf8(), QByteArray::AbortOnBase64DecodingErrors);
    if (!cipher || base64.size() % 4 != 0)
        return std::nullopt;
    const auto plain = reported(Crypto::aesDecrypt(*cipher, key.toUtf8(), key.toUtf8()));
    return plain && plain->isValidUtf8() ? std::optional(QString::fromUtf8(*plain)) : std::nullopt;
}
