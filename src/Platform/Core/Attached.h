#pragma once

#include <QObject>

#include <concepts>

/// The owner's one child of type `T`, made on first use: state that a free function keeps on somebody else's object.
template <std::derived_from<QObject> T>
T& attached(QObject& owner)
{
    for (QObject* child : owner.children()) {
        if (auto* found = dynamic_cast<T*>(child))
            return *found;
    }
    auto* made = new T;
    made->setParent(&owner);
    return *made;
}
