#pragma once

#include "QFShareLib/Records/LoginVocabulary.h"

/// An info line of the common log, or of the console alone while the user default "QFShareLibHideLogs" is set.
/// Either way its secrets are masked.
void componentLog(const QString& text);

/// Chooses between the "cn_account_…" and the "overseas_account_…" usage events.
enum class EventRegion { device, mainland, overseas };
enum class FailureReason { sdk, api };

/// A screen's "method" in these events; empty for a way that has none. Some begin with a blank, as analysts know them.
QString eventMethod(QFLoginType way);

/// "isFirstRegister" is that of the hub's session, unless the caller knows better.
void reportLoginSuccess(const QString& method, EventRegion region = EventRegion::device,
                        std::optional<bool> isFirstRegister = std::nullopt);
void reportLoginFailure(const QString& method, FailureReason reason, const QString& code,
                        EventRegion region = EventRegion::device);
