#pragma once

#include <QJsonObject>

// The two services of the bridge that every feature uses. They are a target of their own, which links no screen.
namespace QFCommonBridge {

struct QFLocalLog {
    static void info(const QString& message);
    static void error(const QString& message);
};

struct QFBehavior {
    static void put(const QString& name, const QJsonObject& parameters = {});
};

using localLog = QFLocalLog;
using behavior = QFBehavior;

} // namespace QFCommonBridge
