#pragma once

#include "mattecraft/Sections/Main/Template/Model/QFCubicPhotoModel.h"
#include "mattecraft/Sections/Main/Template/Model/TemplateCatalog.h"

/// Where a template's package lies on this device.
struct TemplatePaths {
    /// The unpacked files, which last until the next clean-up.
    QString folder;
    /// The download, which is kept.
    QString archive;
};

/// None for a template that cannot be downloaded: one without an address, or whose address names no file.
std::optional<TemplatePaths> localPaths(const QFMaterialModel& model);

/// The cache of template packages. Any thread may use it.
namespace QFFileTools {

/// "templates/cubic" in the documents folder; empty when there is no such folder.
QString packagesFolder();

/// The names in a folder; none when it cannot be listed.
std::optional<QStringList> contentsOfDirectory(const QString& folder);

/// Reads an unpacked package, making its layers' paths full ones. None when its description is unreadable, which
/// includes one that names a picture outside the package.
std::optional<QFCubicPhotoModel> loadCubicPhotoModel(const QString& folder);

/// Removes the caches' temporary files and the unpacked packages. The archives stay.
void clearCachedFiles();

} // namespace QFFileTools
