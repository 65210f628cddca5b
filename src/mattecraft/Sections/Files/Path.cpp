/*
 * Wraps a path string with questions to the file system, asked anew at each call and never cached.
 * The standard folders come from the platform layer, and longer paths are built by `appending`,
 * which also tidies the slashes. Sizes and existence rest on `fileStatus`, whose two flags have to
 * be read together, as a missing path counts as a file.
 */
#include "mattecraft/Sections/Files/Path.h"

#include "Platform/Core/Folders.h"
#include "Platform/Core/InfoList.h"

#include <QDirIterator>
#include <QMimeDatabase>
#include <QRegularExpression>

Path Path::documents()
{
    return {Folders::documents()};
}

Path Path::library()
{
    return {Folders::support()};
}

Path Path::caches()
{
    return {Folders::caches()};
}

Path Path::temporary()
{
    return {Folders::temporary()};
}

Path Path::applicationSupport()
{
    const Path path = library().appending("Application Support");
    path.createDirectory();
    return path;
}

std::optional<Bundle> Path::bundle(const std::optional<QString>& identifier)
{
    if (identifier && identifier != InfoList::text("CFBundleIdentifier"))
        return std::nullopt;
    return Bundle{{":/"}};
}

QString Path::formatSize(quint64 bytes)
{
    constexpr double kilo = 1024, mega = kilo * kilo, giga = mega * kilo, tera = giga * kilo;
    const auto value = double(bytes);
    // Kilobytes are rounded to a whole number, halves to the even one by default: 1536 bytes are
    // 1.5 and give "2KB", and 2560 are 2.5 and give "2KB" too.
    return value < kilo   ? QString::number(bytes) + 'B'
           : value < mega ? QString::asprintf("%.0fKB", std::nearbyint(value / kilo))
           : value < giga ? QString::asprintf("%.1fMB", value / mega)
           : value < tera ? QString::asprintf("%.1fG", value / giga)
                          : QString::asprintf("%.1fT", value / tera);
}

Path Path::appending(const QString& component) const
{
    // The first alternative drops a slash that another one follows, the second those at the end.
    // "a/" with "/b/" is joined to "a///b/" and becomes "a/b". The lookbehind keeps a lone "/",
    // the root, from being emptied.
    static const QRegularExpression spareSlashes("/(?=/)|(?<=[^/])/+$");
    return {QString(string.isEmpty() ? component : string + '/' + component).remove(spareSlashes)};
}

QString Path::pathExtension() const
{
    // The dot that hides a file starts no extension.
    const QString name = string.section('/', -1, -1, QString::SectionSkipEmpty);
    return name.lastIndexOf('.') > 0 ? name.section('.', -1) : QString();
}

std::optional<QString> Path::mimeType() const
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile("file." + pathExtension(), QMimeDatabase::MatchExtension);
    return type.isDefault() ? std::nullopt : std::optional(type.name());
}

Path::FileStatus Path::fileStatus() const
{
    const QFileInfo entry(string);
    return {entry.exists(), !entry.isDir()};
}

void Path::createDirectory() const
{
    QDir().mkpath(string);
}

void Path::excludeFromBackup() const
{
    // `isFile` also holds where nothing exists, so the tag is written only into a directory that
    // is already there.
    if (!fileStatus().isFile)
        writeFile(appending("CACHEDIR.TAG").string, "Signature: 8a477f597d28d172789f06886806bc55\n");
}

quint64 Path::fileSize() const
{
    return fileStatus().isFile ? QFileInfo(string).size() : 0;
}

quint64 Path::directorySize() const
{
    quint64 total = 0;
    if (!fileStatus().isFile) {
        // Directories add nothing themselves, and links to directories are not entered.
        for (QDirIterator files(string, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); files.hasNext();)
            total += files.nextFileInfo().size();
    }
    return total;
}

std::optional<Path> Bundle::resourceFile(const QString& name) const
{
    const Path path = root.appending(name);
    // An empty name would yield the root itself, which may well exist, so it is ruled out
    // separately.
    return !name.isEmpty() && path.exists() ? std::optional(path) : std::nullopt;
}
