#pragma once

namespace QFCommonBridge {

/// Tells the tracker of a first launch or an early return, and sends the install report with the previous run's times.
/// Until the install's channel is known it asks the tracker for that, and then reports again.
void reportInstall(int productID);

/// Whole days; -1 when no first launch is on record.
int daysSinceFirstInstall();

} // namespace QFCommonBridge
