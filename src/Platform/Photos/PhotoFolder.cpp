/*
 * Presents a folder tree on disk as the photo library: an item is known by its path below the
 * root, its type comes from the suffix and its time from the file system. A `Reader` is made for
 * each listing or lookup and holds the root, the cloud-only names and the index being built, so
 * nothing is kept from one call to the next. Adding writes a hidden draft, then renames it under a
 * lock, and ends with the same lookup that listings use.
 */
#include "Platform/Photos/PhotoFolder.h"

#include "Platform/Core/Clock.h"
#include "Platform/Core/Folders.h"
#include "Platform/Core/ImageCodec.h"
#include "Platform/Core/Settings.h"
#include "Platform/Core/Strings.h"

#include <QDirIterator>
#include <QSet>
#include <QStandardPaths>
#include <QUuid>

#include <mutex>
#include <sys/stat.h>

namespace {

// Goes by the suffix alone, in upper or lower case: "a/B.JPG" is an image, and a name without a
// dot has an empty suffix, which is in neither set.
PhotoAsset::MediaType mediaTypeOf(const QString& name)
{
    static const QSet<QString> images{"jpg", "jpeg", "png", "webp", "gif", "bmp", "tif", "tiff"};
    static const QSet<QString> videos{"mp4", "mov", "m4v"};
    const qsizetype dot = name.lastIndexOf('.');
    const QString suffix = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    return images.contains(suffix)   ? PhotoAsset::MediaType::image
           : videos.contains(suffix) ? PhotoAsset::MediaType::video
                                     : PhotoAsset::MediaType::unknown;
}

class Reader {
public:
    std::optional<PhotoAsset> asset(const QString& identifier) const
    {
        PhotoAsset asset{identifier, m_root + '/' + identifier, mediaTypeOf(identifier)};
        // QFileInfo would convert each time to the local zone, which takes longer than all the rest.
        struct stat facts = {};
        // `stat` follows links, so a link to a regular file counts as a photo, while a folder
        // named "x.jpg" is refused by its mode.
        if (asset.mediaType == PhotoAsset::MediaType::unknown || stat(QFile::encodeName(asset.filePath), &facts) != 0 ||
            !S_ISREG(facts.st_mode))
            return std::nullopt;
        // Both parts make one count: 2 s and 5 ns give 2,000,000,005.
        asset.modificationTime =
            std::chrono::nanoseconds(std::chrono::seconds(facts.st_mtim.tv_sec)).count() + facts.st_mtim.tv_nsec;
        asset.isCloudPlaceholder = m_cloudOnly.contains(identifier);
        return asset;
    }

    PhotoFolder::Index index()
    {
        readFolder({});
        QList<PhotoAsset> all;
        for (PhotoCollection& collection : m_index.collections) {
            sortOldestFirst(collection.assets);
            all += collection.assets;
        }
        // A single collection is sorted already; several are sorted runs laid end to end, which
        // need sorting as a whole.
        if (m_index.collections.size() > 1)
            sortOldestFirst(all);
        // The root's own files were in the first collection. Replacing it loses none, as they are
        // part of `all` by now.
        m_index.collections.first() = {{}, platformText("photos_recents"), all};
        return m_index;
    }

private:
    // Files of the same time are ordered by path, so that each listing gives the same order.
    static void sortOldestFirst(QList<PhotoAsset>& assets)
    {
        std::sort(assets.begin(), assets.end(), [](const PhotoAsset& a, const PhotoAsset& b) {
            return a.modificationTime != b.modificationTime ? a.modificationTime < b.modificationTime
                                                            : a.localIdentifier < b.localIdentifier;
        });
    }

    void readFolder(const QString& identifier)
    {
        const QString prefix = identifier.isEmpty() ? QString() : identifier + '/';
        const QString path = m_root + '/' + prefix;
        // Links are followed, and may lead in a circle.
        const QString realPath = QFileInfo(path).canonicalFilePath();
        // A folder met again by another path is skipped, which ends a circle of links. A folder
        // that doesn't exist has an empty real path, and that goes into the list too.
        if (m_index.folderPaths.contains(realPath))
            return;
        m_index.folderPaths << realPath;

        PhotoCollection collection{identifier, identifier.section('/', -1)};
        QStringList folders;
        for (QDirIterator entries(path, QDir::AllEntries | QDir::NoDotAndDotDot); entries.hasNext();) {
            const QFileInfo entry = entries.nextFileInfo();
            if (entry.isDir())
                folders << entry.fileName();
            else if (std::optional<PhotoAsset> found = asset(prefix + entry.fileName()))
                collection.assets << std::move(*found);
        }
        // Added before the subfolders are read, so that a parent precedes its children and the
        // root comes first, as `index` relies on.
        m_index.collections << std::move(collection);
        folders.sort(Qt::CaseInsensitive);
        for (const QString& folder : folders)
            readFolder(prefix + folder);
    }

    const QString m_root = PhotoFolder::path();
    const QStringList m_cloudOnly = Settings::list("photos/cloud_only");
    PhotoFolder::Index m_index;
};

} // namespace

QSize PhotoAsset::pixelSize() const
{
    // An invalid size has negative sides, which are raised to 0 here.
    return ImageCodec::sizeOfFile(filePath).expandedTo({0, 0});
}

QString PhotoFolder::path()
{
    const QString folder = Settings::text("photos/folder");
    return QDir(folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) : folder)
        .absolutePath();
}

PhotoFolder::Index PhotoFolder::index()
{
    return Reader().index();
}

std::optional<PhotoAsset> PhotoFolder::asset(const QString& localIdentifier)
{
    return Reader().asset(localIdentifier);
}

Result<PhotoAsset> PhotoFolder::add(const QByteArray& content, const QString& suffix)
{
    // A suffix that listings ignore is refused before anything is written, since the file could
    // not be found again.
    if (content.isEmpty() || mediaTypeOf('.' + suffix) == PhotoAsset::MediaType::unknown)
        return Error{platformText("photos_unreadable")};
    const QDir folder(path());
    // The draft lies in the folder of its final name, so the rename needs no copying, and the
    // leading dot keeps it out of listings.
    const QString draft = folder.filePath('.' + QUuid::createUuid().toString(QUuid::Id128));
    if (const Result<> written = writeFile(draft, content); !written)
        return written.error();

    const QString stem = Clock::now().toString("'IMG_'yyyyMMdd_HHmmss");
    QString name = stem + '.' + suffix;
    // Two saves at one moment must not find the same name free.
    static std::mutex naming;
    const std::lock_guard lock(naming);
    // With the stem S and the suffix "jpg" the names tried are S.jpg, S_2.jpg, S_3.jpg and so on.
    // The lock stays held through the rename, as only that takes the name.
    for (int number = 2; folder.exists(name); ++number)
        name = QString("%1_%2.%3").arg(stem).arg(number).arg(suffix);
    if (!QFile::rename(draft, folder.filePath(name)))
        QFile::remove(draft);
    const std::optional<PhotoAsset> added = asset(name);
    return added ? Result<PhotoAsset>(*added) : Error{platformText("photos_save_failed")};
}
