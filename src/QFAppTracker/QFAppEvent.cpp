/*
 * Sends each app event to the analytics SDK, the attribution SDK and our own tracker. One struct
 * serves both SDKs, holding the send function and the words that differ, while the remaining event
 * names are common to both.
 */
#include "QFAppTracker/QFAppEvent.h"

#include "Platform/Sdk/AnalyticsSdk.h"
#include "Platform/Sdk/AttributionSdk.h"
#include "QFAppTracker/QFMyFlyerTracker.h"

namespace {

/// Sends events to one SDK, in the words in which it differs from the other.
struct QFAppEvent {
    void (*send)(const QString& name, const QJsonObject& values);
    const char* firstLaunchName;
    const char* userIdKey;

    void logEvent(const QFAppEventName& name, const QList<QFAppEventParam>& params) const
    {
        QJsonObject values;
        // A parameter without a custom name goes under the SDK's user id key; of several such, the
        // last one wins.
        for (const QFAppEventParam& param : params)
            values[param.customName.value_or(userIdKey)] = param.value;
        send(eventName(name), values);
    }

    QString eventName(const QFAppEventName& name) const
    {
        switch (name.kind) {
        case QFAppEventName::isFirstLaunch:
            return firstLaunchName;
        case QFAppEventName::d1rRetention:
            return "af_d1_retention";
        case QFAppEventName::w1Retention:
            return "af_w1_retention";
        case QFAppEventName::register_:
            return "af_complete_registration";
        // Custom events land here and keep the name that custom() gave them.
        default:
            return name.customName;
        }
    }
};

constexpr QFAppEvent QFAnalyticsAppEvent{AnalyticsSdk::logEvent, "", "userId"};
constexpr QFAppEvent QFAttributionEvent{AttributionSdk::logEvent, "af_first_install", "af_customer_user_id"};

} // namespace

QFAppEventName QFAppEventName::custom(const QString& name)
{
    QFAppEventName event(customKind);
    event.customName = name;
    return event;
}

void QFAppEventModel::addParam(const std::optional<QFAppEventParam>& param)
{
    // None clears the remembered parameter but leaves those already in the list.
    m_addParam = param;
    if (param)
        params << *param;
}

void QFAppTracker::dispatchEvent(const QFAppEventName& name, const QList<QFAppEventParam>& params)
{
    QFAnalyticsAppEvent.logEvent(name, params);
    QFAttributionEvent.logEvent(name, params);
    // Our own tracker learns only whether this is a registration, and gets neither the name nor
    // the parameters.
    const bool isRegistration = name.kind == QFAppEventName::register_;
    QFMyFlyerTracker::shared().track(isRegistration ? QFMyFlyerAction::register_ : QFMyFlyerAction::none);
}
