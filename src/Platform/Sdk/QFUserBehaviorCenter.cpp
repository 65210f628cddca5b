#include "Platform/Sdk/QFUserBehaviorCenter.h"

#include "Platform/Sdk/SdkJournal.h"

namespace {

constexpr char kJournal[] = "usage";

} // namespace

QFUserBehaviorCenter& QFUserBehaviorCenter::shared()
{
    static QFUserBehaviorCenter center;
    return center;
}

void QFUserBehaviorCenter::setUserUUID(const QString& uuid)
{
    // The device's identifier doubles as a guest's login, so the journal, a file on the disk, keeps no copy of it.
    SdkJournal::record(kJournal, "user", {{"uuid", uuid.isEmpty() ? "" : "***"}});
}

void QFUserBehaviorCenter::setPostLogProductInfo(const QString& storeName, const QString& topic, const QString& source)
{
    SdkJournal::record(kJournal, "product", {{"storeName", storeName}, {"topic", topic}, {"source", source}});
}

void QFUserBehaviorCenter::customAppInfo(const std::function<void(QFUserBehaviorAppInfoMaker&)>& provider)
{
    QFUserBehaviorAppInfoMaker info;
    provider(info);
    SdkJournal::record(kJournal, "appInfo",
                       {{"language", info.language},
                        {"appVersion", info.appVersion},
                        {"phoneType", info.phoneType},
                        {"systemVersion", info.systemVersion},
                        {"networkType", info.networkType}});
}

void QFUserBehaviorCenter::post(const QString& name, const QJsonObject& parameters)
{
    SdkJournal::record(kJournal, "event", {{"name", name}, {"parameters", parameters}});
}

QList<QFUserBehaviorCenter::Event> QFUserBehaviorCenter::postedEvents(const QString& name) const
{
    QList<Event> events;
    for (const QJsonObject& entry : SdkJournal::entries(kJournal, "event")) {
        if (name.isEmpty() || entry["name"] == name)
            events.append({entry["name"].toString(), entry["parameters"].toObject()});
    }
    return events;
}
