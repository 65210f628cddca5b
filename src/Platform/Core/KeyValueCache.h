#pragma once

#include "Platform/Core/KeyValueStore.h"

/// Lasting stores that a feature has to itself, one per name.
namespace KeyValueCache {

inline KeyValueStore& named(const QString& name)
{
    return supportStore("Cache-" + name);
}

} // namespace KeyValueCache
