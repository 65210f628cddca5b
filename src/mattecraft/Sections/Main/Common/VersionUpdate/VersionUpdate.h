#pragma once

#include "QFProductInit/QFProductInit.h"

namespace VersionUpdate {

/// Takes the answer of the launch's version check.
void handleVersionContent(bool isSuccess, const std::optional<QFVersionContent>& content);

} // namespace VersionUpdate
