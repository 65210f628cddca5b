/*
 * Passes the bridge's log lines and usage events straight on to `QFCommonTools`, names and
 * parameters unchanged, and keeps no state.
 */
#include "QFCommonBridge/Log/LogServices.h"

#include "QFCommonTools/Log.h"
#include "QFCommonTools/UsageEvents.h"

namespace QFCommonBridge {

void QFLocalLog::info(const QString& message)
{
    QFCommonTools::logI(message);
}

void QFLocalLog::error(const QString& message)
{
    QFCommonTools::logE(message);
}

void QFBehavior::put(const QString& name, const QJsonObject& parameters)
{
    QFCommonTools::putBehavior(name, parameters);
}

} // namespace QFCommonBridge
