#pragma once

#include <QJsonObject>

#include <functional>

/// The stand-in for the usage-event framework. It writes to the `SdkJournal` "usage", and any thread may use it.
class QFUserBehaviorCenter {
public:
    struct QFUserBehaviorAppInfoMaker {
        QString language;
        QString appVersion;
        QString phoneType;
        QString systemVersion;
        QString networkType;
    };

    struct Event {
        QString name;
        QJsonObject parameters;
    };

    static QFUserBehaviorCenter& shared();

    static void setUserUUID(const QString& uuid);
    static void setPostLogProductInfo(const QString& storeName, const QString& topic, const QString& source);
    /// Calls the provider once, before it returns.
    void customAppInfo(const std::function<void(QFUserBehaviorAppInfoMaker&)>& provider);
    void post(const QString& name, const QJsonObject& parameters);

    /// What has been posted, oldest first; only the events of one name if it is given.
    QList<Event> postedEvents(const QString& name = {}) const;
};
