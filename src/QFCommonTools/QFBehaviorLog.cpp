/*
 * Feeds usage events to QFUserBehaviorCenter. The setup call registers the device, the product and
 * an app-info callback, and keeps the common dictionary that putBehavior merges into each later
 * event. The rawValue overloads supply the names of predefined events.
 */
#include "QFBehaviorLog.h"

#include "Platform/Core/Reachability.h"
#include "Platform/Sdk/QFUserBehaviorCenter.h"
#include "QFCommonTools/QFCommonTools.h"

namespace QFCommonTools {

namespace {

QJsonObject QFCommonDict;

QString networkType()
{
    switch (Reachability::shared().status()) {
    case Reachability::Status::notReachable:
        return "notReachable";
    case Reachability::Status::cellular:
        return "cellular";
    case Reachability::Status::wifi:
        return "wifi";
    default:
        return "unknown";
    }
}

} // namespace

void QFBehaviorLog::setup(const QString& productID, const QJsonObject& commonDict)
{
    QFUserBehaviorCenter::setUserUUID(deviceUUID());
    QFUserBehaviorCenter::setPostLogProductInfo(productID, "", "");
    QFUserBehaviorCenter::shared().customAppInfo([](auto& info) {
        // These are read when the callback runs, so the network type is the one of that moment.
        info = {languageCode(), appVersion(), phoneType(), systemVersion(), networkType()};
    });
    QFCommonDict = commonDict;
}

void putBehavior(const QString& name, const QJsonObject& paramsDict)
{
    QFUserBehaviorCenter::shared().post(name, Json::merged(QFCommonDict, paramsDict));
}

QString rawValue(ProductInitKey key)
{
    // The key's integer value is the position, so the list's order must match the enum's; a value
    // outside the list gives an empty string.
    return QStringList{"app_first_install", "attribution_request", "attribution_response", "installation_request",
                       "installation_response"}
        .value(int(key));
}

QString rawValue(LoginKey key)
{
    // Positional as well: a key of value 2 gives "overseas_account_success".
    return QStringList{"cn_account_success", "cn_account_fail", "overseas_account_success", "overseas_account_fail"}
        .value(int(key));
}

QString rawValue(ADKey key)
{
    return QStringList{"Click_Closeadpage_Leave", "Click_Closeadpage_Skipads", "Click_Backtopage_Leave",
                       "Click_Backtopage_Watch", "Click_Backtopage_Close"}
        .value(int(key));
}

} // namespace QFCommonTools
