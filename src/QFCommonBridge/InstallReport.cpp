/*
 * Reports each launch and keeps the install's channel in the user defaults. With a stored channel
 * it restores the attribution and sends one report. Without one it reports the default channel,
 * then starts the tracker, whose answers are stored and reported in `handleConversion`.
 */
#include "QFCommonBridge/InstallReport.h"

#include "Platform/Core/Clock.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/UserDefaults.h"
#include "QFAppTracker/QFAppTracker.h"
#include "QFCommonBridge/QFAppDelegate.h"
#include "QFCommonTools/QFCommonTools.h"
#include "QFProductInit/QFProductInit.h"

namespace QFCommonBridge {

namespace {

constexpr char kHasLaunchedKey[] = "QFCommonBridge_isFirstInstallApp";
constexpr char kFirstInstallTimeKey[] = "QFCommonBridge_getFirstInstallAppTime";
constexpr char kAppTypeKey[] = "QFCommonBridge_attributeAppType";
constexpr char kTrackerIdKey[] = "QFCommonBridge_attributeIdForMyFlyer";
constexpr char kTimePattern[] = "yyyy-MM-dd_HH:mm:ss";
constexpr char kDefaultAppType[] = "appstore";
constexpr int kDaysPerWeek = 7;

enum class Occasion { launch = 1, newAttribution = 2 };

void track(const QFAppEventName& name)
{
    QFAppTracker::logEvent([&](QFAppEventModel& event) { event.name = name; });
}

void trackLaunch()
{
    KeyValueStore& defaults = UserDefaults::shared();
    // The launch that sets the flag also records the install time, from which later launches count
    // their days.
    if (!defaults.flag(kHasLaunchedKey)) {
        track(QFAppEventName::isFirstLaunch);
        defaults.set(kFirstInstallTimeKey, QFCommonTools::currentTimeToString(kTimePattern));
        defaults.set(kHasLaunchedKey, true);
    } else if (const int days = daysSinceFirstInstall(); days >= 1 && days <= 2 * kDaysPerWeek) {
        // Days 1 to 7 count as `d1rRetention` and 8 to 14 as `w1Retention`. Day 0, a missing
        // record and anything later send nothing.
        track(days <= kDaysPerWeek ? QFAppEventName::d1rRetention : QFAppEventName::w1Retention);
    }
}

void reportInstallResult(const QFResult<int>& result, const QString& appType, Occasion occasion)
{
    // The suffix exists only in this event: "appstore" goes out as "appstore-iPad" on a tablet,
    // while the stored channel stays "appstore".
    QJsonObject parameters{{"apptype", DeviceProfile::isPad() ? appType + "-iPad" : appType},
                           {"type", int(occasion)},
                           {"status", result ? 1 : 0}};
    if (result) {
        parameters["user"] = *result;
    } else {
        QFCommonTools::logE(result.error().description());
        parameters["error"] = result.error().message;
    }
    QFCommonTools::putBehavior(rawValue(QFCommonTools::ProductInitKey::installationResponse), parameters);
}

void sendReport(const QString& appType, Occasion occasion, const Action& afterwards = {})
{
    QFProductInit::startReport(QFAppDelegate::storedTime(QFAppDelegate::kLaunchTimeKey),
                               QFAppDelegate::storedTime(QFAppDelegate::kTerminateTimeKey),
                               [=](const QFResult<int>& result) {
                                   reportInstallResult(result, appType, occasion);
                                   // Runs after a failed report too, so a first launch whose
                                   // report fails still starts the attribution.
                                   notify(afterwards);
                               });
}

void handleConversion(const QFAppTrackerConversionModel& conversion)
{
    // Nothing is stored without a channel, so the next launch asks again.
    if (!conversion.appType)
        return;
    // The channel is updated before `sendReport` starts the new report. A later answer passes
    // through here again, overwrites the stored channel and sends another report.
    QFProductInit::updateAppType(*conversion.appType);
    UserDefaults::shared().set(kAppTypeKey, *conversion.appType);
    if (conversion.trackerId)
        UserDefaults::shared().set(kTrackerIdKey, *conversion.trackerId);
    sendReport(*conversion.appType, Occasion::newAttribution);
}

} // namespace

void reportInstall(int productID)
{
    trackLaunch();
    const std::optional<QString> appType = UserDefaults::shared().text(kAppTypeKey);
    if (!appType) {
        // The tracker starts only once the launch report has its result, so the report of a new
        // attribution can't overtake it. The default channel isn't stored, as that would end the
        // asking.
        sendReport(kDefaultAppType, Occasion::launch,
                   [productID] { QFAppTracker::start(QString::number(productID), handleConversion); });
        return;
    }
    QFProductInit::updateAppType(*appType);
    if (const std::optional<QString> trackerId = UserDefaults::shared().text(kTrackerIdKey))
        QFAppTracker::setAttribution(*appType, *trackerId);
    sendReport(*appType, Occasion::launch);
}

int daysSinceFirstInstall()
{
    const std::optional<QString> stored = UserDefaults::shared().text(kFirstInstallTimeKey);
    if (!stored)
        return -1;
    // Must be the pattern `trackLaunch` wrote the time with.
    const QDateTime first = QFCommonTools::timeStringForDate(*stored, kTimePattern);
    const QDateTime now = Clock::now();
    // `daysTo` counts midnights, the last of which may not have ended a whole day.
    const qint64 midnights = first.daysTo(now);
    // Installed on Monday at 23:00 and opened on Tuesday at 01:00: one midnight has passed, but a
    // full day ends only at 23:00, so the result is 0.
    return int(midnights > 0 && first.addDays(midnights) > now ? midnights - 1 : midnights);
}

} // namespace QFCommonBridge
