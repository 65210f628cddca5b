#pragma once

#include "Platform/UI/Screen.h"

/// The system's sheet on which the user ticks the photos that the app may see. Once it has closed, `completion` gets
/// their identifiers, or nothing when the user cancelled.
std::unique_ptr<Screen> makeLimitedLibraryPicker(const QStringList& selection,
                                                 std::function<void(const std::optional<QStringList>&)> completion);
