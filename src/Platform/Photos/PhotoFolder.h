#pragma once

#include "Platform/Core/Result.h"
#include "Platform/Photos/PhotoAsset.h"

#include <QStringList>

#include <optional>

/// The files behind the photo library. These block, and any thread may call them.
namespace PhotoFolder {

/// The setting "photos/folder", else the user's Pictures.
QString path();

struct Index {
    /// The whole library, then each folder in it by name, the empty ones too.
    QList<PhotoCollection> collections;
    QStringList folderPaths;
};

/// Lists the pictures and videos without opening any. Hidden files and folders are left out.
Index index();

/// None when no picture or video lies at that path below the folder.
std::optional<PhotoAsset> asset(const QString& localIdentifier);

/// Adds a file under a name that is still free. It appears whole or not at all.
Result<PhotoAsset> add(const QByteArray& content, const QString& suffix);

} // namespace PhotoFolder
