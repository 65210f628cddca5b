#pragma once

#include <QObject>
#include <QVariant>

/// Named announcements between parts of the app that don't know each other.
class NotificationCenter : public QObject {
    Q_OBJECT

public:
    static NotificationCenter& shared();

    /// Observers on the posting thread are called before this returns.
    void post(const QString& name, const QVariant& object = {});

    /// Calls `handler`, with the posted object if it takes one, for as long as `observer` lives.
    template <typename Handler>
    QMetaObject::Connection observe(const QString& name, const QObject* observer, Handler handler)
    {
        return connect(this, &NotificationCenter::posted, observer,
                       [name, handler](const QString& postedName, [[maybe_unused]] const QVariant& object) {
                           if (postedName != name)
                               return;
                           if constexpr (std::is_invocable_v<Handler, QVariant>)
                               handler(object);
                           else
                               handler();
                       });
    }

    void removeObserver(const QObject* observer);

signals:
    void posted(const QString& name, const QVariant& object);
};
