#pragma once

#include "Platform/Core/Result.h"

namespace Zip {

/// Writes all that is in the folder, under paths relative to it. Links are left out.
Result<> archiveFolder(const QString& folder, const QString& archivePath);

/// Unpacks into the folder, which is made when missing. An archive that is damaged or absurdly large, or has an entry
/// that is absolute, is a link or climbs out of the folder, is refused whole and leaves nothing behind.
Result<> unpack(const QString& archivePath, const QString& folder);

} // namespace Zip
