/*
 * Announcements of every name go through one signal of a single shared object, and each observer's
 * connection filters by name.
 */
#include "Platform/Core/NotificationCenter.h"

NotificationCenter& NotificationCenter::shared()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::post(const QString& name, const QVariant& object)
{
    emit posted(name, object);
}

void NotificationCenter::removeObserver(const QObject* observer)
{
    disconnect(this, nullptr, observer, nullptr);
}
