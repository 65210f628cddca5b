#pragma once

#include <QString>

namespace QFCommonTools {

enum class QFLogType { info, warning, error, exception, crash, net };

namespace QFLocalLog {

/// Makes today's three files, which stay in use until the next call, and writes the device header.
void initLog();
/// Appends one entry; no line feed is added to the contents.
void writeLog(const QString& contents, QFLogType type);

} // namespace QFLocalLog

} // namespace QFCommonTools
