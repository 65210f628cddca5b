#pragma once

#include <QJsonValue>
#include <QList>

#include <optional>

struct QFAppEventName {
    enum Kind { isFirstLaunch, d1rRetention, w1Retention, register_, customKind };

    QFAppEventName(Kind kind) : kind(kind) {}
    /// Goes out under exactly this name.
    static QFAppEventName custom(const QString& name);

    Kind kind;
    QString customName;
};

struct QFAppEventParam {
    static QFAppEventParam userId(const QString& id) { return {std::nullopt, id}; }
    static QFAppEventParam custom(const QString& name, const QJsonValue& value) { return {name, value}; }

    /// None for the user id, for which each SDK has a key of its own.
    std::optional<QString> customName;
    QJsonValue value;
};

/// An event under construction.
struct QFAppEventModel {
    std::optional<QFAppEventName> name;
    /// Of two with one key the later wins.
    QList<QFAppEventParam> params;

    /// Assigns the field: it appends a copy of the value to `params`, or appends nothing for none.
    void addParam(const std::optional<QFAppEventParam>& param);
    /// The last value assigned.
    const std::optional<QFAppEventParam>& addParam() const { return m_addParam; }

private:
    std::optional<QFAppEventParam> m_addParam;
};

namespace QFAppTracker {

/// Sends an event to the analytics SDK, the attribution SDK and our own tracker, each in its vocabulary.
void dispatchEvent(const QFAppEventName& name, const QList<QFAppEventParam>& params);

} // namespace QFAppTracker
