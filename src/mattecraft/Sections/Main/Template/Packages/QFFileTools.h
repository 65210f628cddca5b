#pragma once

namespace QFFileTools {

/// Removes the caches' working pictures.
void clearCachedFiles();

} // namespace QFFileTools
