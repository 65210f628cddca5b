#pragma once

#include <QJsonObject>

namespace QFCommonTools::QFBehaviorLog {

/// Introduces the device and the product to the usage-event framework. `commonDict` goes with every event.
void setup(const QString& productID, const QJsonObject& commonDict);

} // namespace QFCommonTools::QFBehaviorLog
