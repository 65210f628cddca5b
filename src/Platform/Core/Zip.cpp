/*
 * Packs a folder into a zip archive and unpacks one, streaming file contents in chunks through
 * minizip. Packing walks the folder and adds an entry for each item, and a failure removes the
 * archive. Unpacking steps through the entries, which draw on one shared allowance of bytes, and
 * writes them to a staging folder that is moved into place only once the last has succeeded.
 * minizip's handles keep a current entry, so each must be opened, read or written, and closed
 * before the next.
 */
#include "Platform/Core/Zip.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unzip.h>
#include <zip.h>

#include <filesystem>
#include <memory>

namespace {

constexpr int kChunkSize = 64 * 1024;
/// A small download can unpack to a thousand times its size.
constexpr quint64 kMaxUnpackedBytes = 512 << 20;
constexpr int kDefaultMemoryLevel = 8;
// Tells readers to take the upper half of the external attributes as a Unix mode.
constexpr uLong kMadeOnUnix = 3 << 8;
constexpr uLong kNameIsUtf8 = 1 << 11;
/// The upper half of an entry's external attributes is its Unix mode.
constexpr int kModeShift = 16;

QDirIterator everythingIn(const QString& folder)
{
    return {folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
            QDirIterator::Subdirectories};
}

zip_fileinfo describe(const QFileInfo& item)
{
    const QDate day = item.lastModified().date();
    const QTime time = item.lastModified().time();
    zip_fileinfo info{};
    info.tmz_date.tm_year = day.year();
    // minizip counts months from 0 but takes the year in full: May 2024 goes in as 2024 and 4.
    info.tmz_date.tm_mon = day.month() - 1;
    info.tmz_date.tm_mday = day.day();
    info.tmz_date.tm_hour = time.hour();
    info.tmz_date.tm_min = time.minute();
    info.tmz_date.tm_sec = time.second();
    // The item's own permissions are not kept. A file gets 0100644, which is 0x81A4 and becomes
    // 0x81A40000; that would overflow an int, hence the cast before the shift.
    info.external_fa = uLong(item.isDir() ? S_IFDIR | 0755 : S_IFREG | 0644) << kModeShift;
    return info;
}

bool addEntry(zipFile archive, const QFileInfo& item, const QString& name)
{
    QFile file(item.filePath());
    if (!item.isDir() && !file.open(QIODevice::ReadOnly))
        return false;
    const zip_fileinfo info = describe(item);
    // The trailing slash is what marks an entry as a folder. Negative window bits give raw
    // deflate, without zlib's header, as zip needs.
    if (zipOpenNewFileInZip4(archive, qUtf8Printable(item.isDir() ? name + '/' : name), &info, nullptr, 0, nullptr, 0,
                             nullptr, Z_DEFLATED, Z_BEST_SPEED, 0, -MAX_WBITS, kDefaultMemoryLevel, Z_DEFAULT_STRATEGY,
                             nullptr, 0, kMadeOnUnix, kNameIsUtf8) != ZIP_OK)
        return false;
    bool isWritten = true;
    // A folder's file was never opened and an empty file is at its end at once, so both get an
    // entry without data.
    while (isWritten && file.isOpen() && !file.atEnd()) {
        const QByteArray chunk = file.read(kChunkSize);
        // Nothing read before the end means a read error.
        isWritten = !chunk.isEmpty() && zipWriteInFileInZip(archive, chunk.constData(), chunk.size()) == ZIP_OK;
    }
    return zipCloseFileInZip(archive) == ZIP_OK && isWritten;
}

bool copyCurrentEntry(unzFile archive, const QString& path)
{
    QFile file(path);
    // An archive need not list a folder before the files in it.
    if (!QDir().mkpath(QFileInfo(path).path()) || !file.open(QIODevice::WriteOnly) ||
        unzOpenCurrentFile(archive) != UNZ_OK)
        return false;
    QByteArray chunk(kChunkSize, Qt::Uninitialized);
    int size = 0;
    do {
        // Gives the bytes read, 0 at the end or a negative error. After a failed write the size
        // stays above 0, so only a complete copy ends with 0.
        size = unzReadCurrentFile(archive, chunk.data(), kChunkSize);
    } while (size > 0 && file.write(chunk.constData(), size) == size);
    // Closing compares the checksum.
    return unzCloseCurrentFile(archive) == UNZ_OK && size == 0 && file.flush();
}

Result<> unpackCurrentEntry(unzFile archive, const QDir& folder, quint64& bytesLeft)
{
    unz_file_info64 info{};
    // A name's length is a 16-bit field, so the longest fits, and QByteArray's own terminator ends
    // it.
    QByteArray rawName(std::numeric_limits<quint16>::max(), '\0');
    if (unzGetCurrentFileInfo64(archive, &info, rawName.data(), rawName.size(), nullptr, 0, nullptr, 0) != UNZ_OK)
        return Error{"The archive is damaged"};
    // Backslashes are turned first, so that the check below sees "a\..\b" as three parts. It
    // compares whole parts: "a..b" passes.
    const QString name = QString::fromUtf8(rawName.constData()).replace('\\', '/');
    if (QDir::isAbsolutePath(name) || name.split('/').contains("..") || S_ISLNK(info.external_fa >> kModeShift))
        return Error{"The archive has an unsafe entry: " + name};
    // No more is read of an entry than it declares.
    if (info.uncompressed_size > bytesLeft)
        return Error{"The archive is too large"};
    // Cannot wrap, after the check above. With 12 MiB left, an entry that declares 13 MiB is
    // refused.
    bytesLeft -= info.uncompressed_size;
    if (name.endsWith('/') ? !folder.mkpath(name) : !copyCurrentEntry(archive, folder.filePath(name)))
        return Error{"Cannot unpack " + name};
    return Done{};
}

Result<> moveContents(const QDir& source, const QDir& target)
{
    // Made here so that the target exists even when there is nothing to move.
    if (!target.mkpath("."))
        return Error{"Cannot make " + target.path()};
    // A folder comes before its contents, so a file's new parent exists when it is renamed. Files
    // of the same name are replaced; others in the target stay.
    for (QDirIterator items = everythingIn(source.path()); items.hasNext();) {
        const QFileInfo item = items.nextFileInfo();
        const QString path = target.filePath(source.relativeFilePath(item.filePath()));
        std::error_code error;
        if (item.isDir())
            std::filesystem::create_directories(path.toStdString(), error);
        else
            std::filesystem::rename(item.filesystemFilePath(), path.toStdString(), error);
        if (error)
            return Error{"Cannot write " + path};
    }
    return Done{};
}

} // namespace

Result<> Zip::archiveFolder(const QString& folder, const QString& archivePath)
{
    // Walking a missing folder finds nothing, which would pass for an empty one.
    if (!QFileInfo(folder).isDir())
        return Error{"No such folder: " + folder};
    zipFile archive = zipOpen64(QFile::encodeName(archivePath).constData(), APPEND_STATUS_CREATE);
    if (!archive)
        return Error{"Cannot write " + archivePath};
    bool isWritten = true;
    for (QDirIterator items = everythingIn(folder); isWritten && items.hasNext();) {
        const QFileInfo item = items.nextFileInfo();
        if (item != QFileInfo(archivePath))
            isWritten = addEntry(archive, item, QDir(folder).relativeFilePath(item.absoluteFilePath()));
    }
    // Closing comes first in the condition, as it must release the handle even after a failed
    // entry. It also writes the archive's directory.
    if (zipClose(archive, nullptr) == ZIP_OK && isWritten)
        return Done{};
    QFile::remove(archivePath);
    return Error{"Cannot archive " + folder};
}

Result<> Zip::unpack(const QString& archivePath, const QString& folder)
{
    const std::unique_ptr<void, decltype(&unzClose)> archive(unzOpen64(QFile::encodeName(archivePath).constData()),
                                                             unzClose);
    if (!archive)
        return Error{"Not a zip archive: " + archivePath};

    // Unpacked beside the folder first, so that a bad entry late in the archive leaves no half of it in place.
    const QFileInfo target(QDir::cleanPath(folder));
    // QTemporaryDir does not make missing parents. Staging in the target's parent normally keeps
    // both on one file system, which renaming needs.
    QDir().mkpath(target.absolutePath());
    const QTemporaryDir staging(target.absolutePath() + "/.unpacking-XXXXXX");
    if (!staging.isValid())
        return Error{staging.errorString()};
    quint64 bytesLeft = kMaxUnpackedBytes;
    int status = unzGoToFirstFile(archive.get());
    for (; status == UNZ_OK; status = unzGoToNextFile(archive.get())) {
        if (Result<> unpacked = unpackCurrentEntry(archive.get(), staging.path(), bytesLeft); !unpacked)
            return unpacked;
    }
    // Any other status means that stepping to an entry failed, not that the entries ran out.
    if (status != UNZ_END_OF_LIST_OF_FILE)
        return Error{"The archive is damaged"};
    return moveContents(staging.path(), target.absoluteFilePath());
}
