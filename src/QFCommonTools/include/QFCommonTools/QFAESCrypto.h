#pragma once

#include <QString>

#include <optional>

namespace QFCommonTools {

/// Between text and Base64 cipher text: AES-128 in CBC mode, with the key's 16 bytes as the vector too.
std::optional<QString> aesEncrypt(const QString& text, const QString& key);
std::optional<QString> aesDecrypt(const QString& base64, const QString& key);

} // namespace QFCommonTools
