/*
 * Asks our attribution service where an install came from and posts later actions under the id it
 * returned. An activation report gathers the device's facts, sends them and repeats while the
 * service asks for that. A positive answer is stored in `trackerContent`, which `track` reads for
 * each action, so actions are posted only after an attribution or after the owner has restored
 * one. Requests outlive the calls that start them; the shared instance they refer to lasts as long
 * as the process.
 */
#include "QFAppTracker/QFMyFlyerTracker.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/InfoList.h"
#include "Platform/Core/Settings.h"
#include "Platform/Sdk/AppTracking.h"
#include "Platform/UI/WebView.h"
#include "QFCommonTools/QFCommonTools.h"
#include "QFCommonTools/QFNetwork.h"

#include <QCoreApplication>

using namespace QFCommonTools;

namespace {

// Repeats come on top of the first request, so one report sends at most four.
constexpr int kMostRepeats = 3;
constexpr Duration kRepeatDelay = 3s;
// In the order of the enumerators of `QFMyFlyerAction`: `rawValue` indexes this list and
// `myFlyerActionOf` casts an index back, so a new action needs its name at the same position.
const QStringList kActionNames = {"activate", "register", "none"};

QFError attributionFailure()
{
    return QFError{"归因失败"};
}

namespace QFAppTrackerApi {

QFApiProtocol uploadInfo(const QJsonObject& parameters)
{
    return {QFBaseDomainType::common(QFCommonDomainType::Ads), {"attributions/client", Http::Method::Post, parameters}};
}

/// None for an id that cannot be a segment of the path.
std::optional<QFApiProtocol> myFlyerAction(const QString& trackerId, const QJsonObject& parameters)
{
    const std::optional<QString> segment = Http::pathSegment(trackerId);
    if (!segment)
        return std::nullopt;
    QFApiProtocol api = uploadInfo(parameters);
    // The action goes to the upload path plus the id: a segment "a1" gives
    // "attributions/client/a1".
    api.requestModel.apiName += '/' + *segment;
    return api;
}

} // namespace QFAppTrackerApi

/// The body of the activation report. It waits for the web engine's user agent, whose asking starts the engine, which
/// the launch itself never does.
void collectUploadInfo(const QString& productId, std::function<void(const QJsonObject&)> completion)
{
    WebView::userAgent(qApp, [productId, completion = std::move(completion)](const QString& userAgent) {
        QJsonObject identifier{{"idfa", AppTracking::advertisingIdentifier()}};
        // An empty user agent leaves the key out rather than sending the app's name and version
        // alone.
        if (!userAgent.isEmpty())
            identifier["ua"] = userAgent + appName() + appVersion();
        QJsonObject info{
            {"apptype", kStoreAppType},
            {"proid", productId},
            {"identifier", identifier},
            {"os", QJsonObject{{"version", systemVersion()}, {"lang", DeviceProfile::languageTag()}, {"type", "2"}}},
            {"device",
             QJsonObject{{"hash", deviceUUID()}, {"brand", DeviceProfile::family()}, {"model", deviceModel()}}}};
        // A failed token only leaves its field out; the report is sent all the same.
        if (const Result<QString> token = AppTracking::searchAdsToken())
            info["apple_ads_token"] = *token;
        notify(completion, info);
    });
}

QUrl fingerprintUrl()
{
    // Adding half a second before the fraction is dropped rounds to the nearest second: 10.6
    // becomes 11.1 and then 11.
    const QString time = QString::number(Clock::now().addMSecs(500).toSecsSinceEpoch());
    const QSize screen = DeviceProfile::screenSize();
    const std::pair<QString, QString> facts[] = {{"ot", "4"},
                                                 {"ov", systemVersion()},
                                                 {"mt", time},
                                                 {"ct", time},
                                                 {"cl", DeviceProfile::languageTag()},
                                                 {"tz", currentTimeToString("ZZZ")},
                                                 {"sw", QString::number(screen.width())},
                                                 {"sh", QString::number(screen.height())},
                                                 {"pn", InfoList::text("CFBundleIdentifier").value_or("")}};
    // The service expects the "+" of the time zone as it is.
    QStringList items;
    for (const auto& [key, value] : facts)
        items << key + '=' + Http::queryEncoded(value);
    QUrl url = Settings::url("urls/fingerprint");
    url.setQuery(items.join('&'));
    return url;
}

} // namespace

QString rawValue(QFMyFlyerAction action)
{
    return kActionNames[qToUnderlying(action)];
}

std::optional<QFMyFlyerAction> myFlyerActionOf(const QString& name)
{
    // The match is exact and case-sensitive; an unknown name gives none, which differs from the
    // action `none`.
    const qsizetype index = kActionNames.indexOf(name);
    return index < 0 ? std::nullopt : std::optional(QFMyFlyerAction(index));
}

QFMyFlyerTracker& QFMyFlyerTracker::shared()
{
    static QFMyFlyerTracker tracker;
    return tracker;
}

void QFMyFlyerTracker::startActivationReport(const QString& productId, Action completion)
{
    collectUploadInfo(productId, [this, completion](const QJsonObject& info) {
        // Put once per report, before the first request, so repeats don't add further request
        // events.
        putBehavior(rawValue(ProductInitKey::attributionRequest), {{"type", 1}});
        requestAttribution(info, 0, completion);
    });
}

void QFMyFlyerTracker::track(QFMyFlyerAction action, const std::function<void(const QFMyFlyerEvent&)>& observer) const
{
    if (action == QFMyFlyerAction::none)
        return;
    // A copy, so an observer that changes `trackerContent` doesn't alter the id used below. The
    // observer is told even when there is no id; it then gets an empty "attribution_id" and
    // nothing is posted.
    const QFMyFlyerTrackerContent content = trackerContent.value_or(QFMyFlyerTrackerContent());
    notify(observer,
           QFMyFlyerEvent{action,
                          {{"attribution_id", content.id.value_or("")}, {"apptype", content.result.value_or("")}}});
    if (content.id)
        sendAction(action, *content.id);
}

void QFMyFlyerTracker::sendAction(QFMyFlyerAction action, const QString& trackerId,
                                  std::function<void(const QFMyFlyerTrackerContent&)> completion)
{
    const auto handle = [completion](const QFResult<QFMyFlyerTrackerContent>& content) {
        if (!content)
            return logE("自归因事件出错：" + content.error().description());
        logI("自归因事件：" + Json::toText(*content));
        notify(completion, *content);
    };
    // An id that can't form a path segment drops the action, and `completion` doesn't run.
    if (const auto api = QFAppTrackerApi::myFlyerAction(trackerId, {{"action", rawValue(action)}}))
        QFNetwork::shared().request<QFMyFlyerTrackerContent>(*api, handle);
}

void QFMyFlyerTracker::fetchFingerprintAppType(std::function<void(const std::optional<QString>&)> completion) const
{
    Http::Client::shared().send({.url = fingerprintUrl()}, [completion](const Http::Response& response) {
        const QJsonObject reply = response.json();
        const bool isSuccess = reply["status"] == QFNetwork::kSuccessStatus;
        notify(completion, isSuccess ? Json::decode<QString>(reply["data"]["apptype"]) : std::nullopt);
    });
}

void QFMyFlyerTracker::requestAttribution(const QJsonObject& parameters, int repeatCount, const Action& completion)
{
    // Sorts the reply into request error, missing record, attribution, repeat and plain refusal.
    // Each branch but the repeat falls through to the single `notify` at the end, which is what
    // makes the report complete exactly once.
    const auto handle = [=, this](const QFResult<QJsonObject>& reply) {
        // A record that is absent or can't be decoded counts as empty and isn't asked for again.
        const std::optional<QFMyFlyerTrackerContent> content =
            reply ? Json::decode<QFMyFlyerTrackerContent>(reply->value("data")) : std::nullopt;
        if (!reply) {
            logE("获取归因结果出错：" + reply.error().description());
            finishAttribution(reply.error());
        } else if (!content) {
            logE("归因结果为空");
            finishAttribution(attributionFailure());
        } else if (content->isAttributed()) {
            reportResponse(*content);
            finishAttribution(*content);
        } else if (content->asksForRepeat() && repeatCount < kMostRepeats) {
            return after(kRepeatDelay, qApp,
                         [=, this] { requestAttribution(parameters, repeatCount + 1, completion); });
        } else {
            reportResponse(*content);
            finishAttribution(attributionFailure());
        }
        // Runs after `finishAttribution`, so the caller already finds the new `trackerContent`.
        notify(completion);
    };
    // The envelope itself, since a success may come without a record.
    QFNetwork::shared().request(QFAppTrackerApi::uploadInfo(parameters), handle);
}

void QFMyFlyerTracker::reportResponse(const QFMyFlyerTrackerContent& content)
{
    // Called only with a decoded answer, hence the fixed "status" of 1; whether the install was
    // attributed is in "attribute_status". An answer without an app type is reported as
    // `kStoreAppType`.
    QJsonObject response{{"type", "1"},
                         {"status", 1},
                         {"attribute_status", int(content.isAttributed())},
                         {"attribute_apptype", content.result.value_or(kStoreAppType)},
                         {"vendor_status", content.http_status.value_or(0)}};
    if (content.isAttributed())
        response["attribute_id"] = content.id.value_or("");
    putBehavior(rawValue(ProductInitKey::attributionResponse), response);
}

void QFMyFlyerTracker::finishAttribution(const QFResult<QFMyFlyerTrackerContent>& outcome)
{
    // A failure keeps what an earlier launch handed over.
    if (!outcome)
        return;
    // Stored before `track`, which takes the id from here; the other way round, the activation
    // would be dropped or posted under an earlier id.
    trackerContent = *outcome;
    track(QFMyFlyerAction::activate);
}
