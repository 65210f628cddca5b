#include "mattecraft/Sections/Main/Common/VersionUpdate/VersionUpdate.h"

void VersionUpdate::handleVersionContent(bool, const std::optional<QFVersionContent>&) {}
