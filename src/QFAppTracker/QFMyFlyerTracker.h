#pragma once

#include "Platform/Core/Json.h"
#include "Platform/Core/MainQueue.h"
#include "QFCommonTools/QFError.h"

/// The app type of an install that no advert led to.
constexpr char kStoreAppType[] = "appstore";

/// The attribution service's answer.
struct QFMyFlyerTrackerContent {
    /// Later actions are posted under it.
    std::optional<QString> id;
    /// The app type.
    std::optional<QString> result;
    std::optional<int> state;
    std::optional<int> http_status;
    std::optional<int> retry;
    MC_JSON_FIELDS(id, result, state, http_status, retry)

    bool isAttributed() const { return state == 1; }
    bool asksForRepeat() const { return retry == 1; }
};

/// The search-ads answer.
struct QFAppleIadContent {
    std::optional<bool> attribution;
    std::optional<QString> iadOrgName;
    std::optional<QString> iadOrgId;
};

enum class QFMyFlyerAction { activate, register_, none };

/// The action's name at the service, and the action of such a name.
QString rawValue(QFMyFlyerAction action);
std::optional<QFMyFlyerAction> myFlyerActionOf(const QString& name);

struct QFMyFlyerEvent {
    QFMyFlyerAction action;
    QJsonObject track_info;
};

/// The client of our own attribution service. It keeps its results in memory only. Main thread only.
class QFMyFlyerTracker {
public:
    static QFMyFlyerTracker& shared();

    /// Asks whether the install is attributed. Completes once, whatever the outcome.
    void startActivationReport(const QString& productId, Action completion);
    /// Posts the action if the install has a tracker id, and else drops it.
    void track(QFMyFlyerAction action, const std::function<void(const QFMyFlyerEvent&)>& observer = {}) const;
    /// Posts one action. `completion` runs only when the service has taken it.
    static void sendAction(QFMyFlyerAction action, const QString& trackerId,
                           std::function<void(const QFMyFlyerTrackerContent&)> completion = {});
    /// Asks the download service whether it has seen this device.
    void fetchFingerprintAppType(std::function<void(const std::optional<QString>& appType)> completion) const;

    std::optional<QFMyFlyerTrackerContent> trackerContent;
    std::optional<QFAppleIadContent> appleTrackerContent;

private:
    void requestAttribution(const QJsonObject& parameters, int repeatCount, const Action& completion);
    static void reportResponse(const QFMyFlyerTrackerContent& content);
    void finishAttribution(const QFResult<QFMyFlyerTrackerContent>& outcome);
};
