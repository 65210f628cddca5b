#pragma once

#include "Platform/Core/MainQueue.h"

enum class GestureGuideKind : quint8 { result, manual, manualMove, clip };

/// Teaches a two-finger gesture over the whole window until the user taps, once for each kind. `completion` runs when
/// the guide is gone, and at once if it has been seen before.
void showGestureGuide(GestureGuideKind kind, Action completion = {});
