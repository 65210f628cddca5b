#pragma once

#include <QString>

#include <optional>

/// The local log files. Any thread may write; an entry is in its file, with its secrets masked, on return.
namespace QFCommonTools {

void logI(const QString& message);
void logE(const QString& message);
void logNet(const QString& message);
void logCrash(const QString& message);

/// The text with "***" for tokens, passwords, verification codes, storage credentials and the device's hash (a guest's
/// only credential), whether they stand in JSON, in a query or as "name: value". Whatever is printed rather than
/// logged goes through it too.
QString maskSecrets(const QString& text);

/// Empty when there is no documents folder.
QString logDirectoryPath();

/// Copies a folder of logs, or the app's own, to "Log" in the target, decrypting the pieces that are encrypted with
/// the setting "log/key". A `source` that was given is removed once all of it has arrived.
void loadLogDecodeFile(const std::optional<QString>& source, const QString& toDirectory);

} // namespace QFCommonTools
