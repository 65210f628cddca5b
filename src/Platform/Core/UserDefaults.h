#pragma once

#include "Platform/Core/KeyValueStore.h"

/// The user's choices and the app's one-time flags. A change is on disk when the call returns.
namespace UserDefaults {

inline KeyValueStore& shared()
{
    return supportStore("Defaults");
}

} // namespace UserDefaults
