/*
 * Asks the service for the current version and turns the reply's "data" into a `QFVersionContent`.
 * The completion gets true with the content, or false with none.
 */
#include "QFCommonTools/QFCommonTools.h"
#include "QFCommonTools/QFNetwork.h"
#include "QFProductApi.h"
#include "QFProductReportService.h"

using namespace QFCommonTools;

namespace {

QFVersionContent versionContent(const QJsonValue& data)
{
    // Only the first entry of the change log is used. A list that is empty or cannot be decoded
    // gives an empty object here. With [{"en": "A"}, {"en": "B"}] and the language "en", the
    // content is "A".
    const QJsonObject changes =
        Json::decode<QList<QJsonObject>>(data["change_log"]).value_or(QList<QJsonObject>()).value(0);
    return {.version = Json::decode<QString>(data["version"]),
            .installType = Json::decode<QString>(data["install_type"]),
            .content = Json::decode<QString>(changes[languageCode()]),
            .audit = Json::decode<int>(data["audit_status"]),
            .url = Json::decode<QString>(data["url"])};
}

} // namespace

void QFProductReportService::versionUpdate(int productID, const std::optional<QString>& type,
                                           const QFProductInit::VersionCompletion& completeHandle)
{
    const auto report = [completeHandle](const QFResult<QJsonObject>& reply) {
        if (!reply) {
            logE("版本更新出错：" + reply.error().message);
            return notify(completeHandle, false, std::nullopt);
        }
        logI("版本更新结果：" + Json::serialize(*reply));
        const QJsonValue data = reply->value("data");
        // A successful reply without a "data" object ends like an error for the caller; only the
        // log tells them apart.
        notify(completeHandle, data.isObject(), data.isObject() ? std::optional(versionContent(data)) : std::nullopt);
    };
    // Uses the form that yields the whole envelope, because a reply without "data" must still
    // reach `report`.
    QFNetwork::shared().request(QFProductApi::versionUpdate(productID, type), report);
}
