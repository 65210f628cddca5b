/*
 * Sorts imported files into one folder per type and reads such folders back as trees of models.
 * One table ties each id to a folder name and its extensions: an import looks a type up by
 * extension, a listing by id. The models query the file system in their constructors, and a
 * folder's constructor builds those of everything below it. They do not follow later changes on
 * disk, so a fresh view needs a new `loadFolders`.
 */
#include "mattecraft/Sections/Files/QFFileLibrary.h"

#include "Platform/Core/Folders.h"
#include "Platform/Core/Http.h"
#include "mattecraft/Utils/Extensions/UIKitExtension.h"

#include <QDirIterator>

using namespace QFFileLibraryManager;

namespace {

constexpr char kWebRoot[] = "/static/FilesFolder/";
constexpr QDir::Filters kEveryEntry = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

struct FolderType {
    QString id;
    QString name;
    QStringList extensions;
};

/// The last takes all that the others leave.
const FolderType kFolderTypes[] = {
    {kWordId, "WORD", {"doc", "docx"}},
    {kPptId, "PPT", {"ppt", "pptx"}},
    {kExcelId, "EXCEL", {"xls", "xlsx"}},
    {kPdfId, "PDF", {"pdf"}},
    {kTxtId, "TXT", {"txt"}},
    {kZipId, "ZIP", {}},
    {kOtherId, "OTHER", {}},
};

const FolderType& folderTypeWhere(const std::function<bool(const FolderType&)>& fits)
{
    // The search leaves out the last entry, and a failed search returns exactly that position. The
    // result can therefore always be dereferenced, and "OTHER" has to stay at the end of the
    // table.
    return *std::find_if(std::begin(kFolderTypes), std::end(kFolderTypes) - 1, fits);
}

QString madeFolder(const QString& path)
{
    // The path is returned even when the folder could not be made, so callers learn of the failure
    // only when they use it.
    if (!QFileInfo::exists(path) && !QDir().mkpath(path))
        qInfo("创建 %s 失败", qUtf8Printable(path));
    return path;
}

/// None where the file system keeps no creation time.
std::optional<QDateTime> creationDate(const QFileInfo& entry)
{
    return entry.birthTime().isValid() ? std::optional(entry.birthTime()) : std::nullopt;
}

/// For the order of a listing, which needs a time for every entry.
QDateTime creationTime(const QFileInfo& entry)
{
    return creationDate(entry).value_or(entry.lastModified());
}

/// The last segment of the URL's path, decoded; none for one that would lead out of its folder.
std::optional<QString> importedName(const QUrl& url)
{
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.path(QUrl::FullyDecoded);
    // Splitting comes after decoding, so an encoded slash separates too: "a%2Fb.doc" in a web
    // address gives "b.doc". A path that ends in a slash gives no name.
    const QString name = path.section('/', -1);
    return name.isEmpty() || name == "." || name == ".." ? std::nullopt : std::optional(name);
}

/// A link is listed as a file, so that one which leads in a circle is not followed.
bool isFolder(const QFileInfo& entry)
{
    return entry.isDir() && !entry.isSymLink();
}

} // namespace

QFFileItemModel::QFFileItemModel(const QString& filePath) : filePath(filePath)
{
    const QFileInfo file(filePath);
    if (!file.exists()) {
        qInfo("\n文件信息获取失败\nCannot find %s", qUtf8Printable(filePath));
        return;
    }
    fileName = file.fileName();
    createDate = creationDate(file);
    modifyDate = file.lastModified();
    fileSize = file.size();
    formatSize = sizeText(*fileSize);
    fileId = md5(filePath);
    webPath = kWebRoot + *fileName;
}

QFFileItemModel::QFFileItemModel(const QString& name, const QString& id, const QString& folderPath)
    : QFFileItemModel(folderPath + '/' + name)
{
    // An unset name is the sign that the delegated constructor found no file.
    if (!fileName)
        return;
    folderId = id;
    if (id != kOtherId)
        webPath = kWebRoot + folderPath.split("/OTHER").last() + '/' + name;
}

QString QFFileItemModel::sizeText(quint64 bytes)
{
    constexpr const char* units[] = {"B", "KB", "MB", "GB", "TB"};
    double value = double(bytes);
    size_t unit = 0;
    // 1024 bytes stay "1024.0 B", while 1536 are divided once and give " 1.5 KB".
    for (; value > 1024; ++unit)
        value /= 1024;
    return QString::asprintf("%4.1f %s", value, units[std::min(unit, std::size(units) - 1)]);
}

QFFileFolderModel::QFFileFolderModel(const QString& id, const QString& path)
{
    const QFileInfo folder(path);
    if (!folder.exists())
        return;
    folderTitle = QDir(path).dirName();
    folderId = id;
    folderPath = path;
    createDate = creationDate(folder);
    // Walks the whole subtree, and each sub-folder's model does so again for its own part, so deep
    // trees are read once per level.
    formatSize = folderSizeText(path);
    // Reads `folderId` and `folderPath`, which must be set by now, and recurses by constructing a
    // model for each sub-folder.
    loadFileList();
    folderItemCount = fileList.size();
}

quint64 QFFileFolderModel::fileSize(const QString& path)
{
    return QFileInfo(path).size();
}

QString QFFileFolderModel::folderSizeText(const QString& path)
{
    // Tells a missing path from an empty folder, whose total of 0 is written as " 0.0 B".
    if (!QFileInfo::exists(path))
        return "0";
    quint64 total = 0;
    for (QDirIterator entries(path, kEveryEntry, QDirIterator::Subdirectories); entries.hasNext();)
        total += fileSize(entries.next());
    return QFFileItemModel::sizeText(total);
}

void QFFileFolderModel::loadFileList()
{
    if (!QFileInfo(folderPath).isDir())
        return;
    QFileInfoList entries = QDir(folderPath).entryInfoList(kEveryEntry, QDir::Unsorted);
    // The tuple is compared from left to right: false sorts before true, which puts files first,
    // and the name settles equal times, so the order does not depend on how the file system lists
    // its entries.
    std::ranges::sort(entries, std::less(), [](const QFileInfo& entry) {
        return std::tuple(isFolder(entry), creationTime(entry), entry.fileName());
    });
    // Lets a repeated call rebuild the list instead of appending to it.
    fileList.clear();
    for (const QFileInfo& entry : std::as_const(entries)) {
        if (isFolder(entry))
            fileList << std::make_shared<QFFileFolderModel>(folderId, entry.filePath());
        else
            fileList << std::make_shared<QFFileItemModel>(entry.fileName(), folderId, folderPath);
    }
}

QString QFFileLibraryManager::libraryPath()
{
    return madeFolder(Folders::documents() + "/Library");
}

QString QFFileLibraryManager::libraryPath(const QString& subfolder)
{
    return madeFolder(libraryPath() + '/' + subfolder);
}

QString QFFileLibraryManager::folderPath(const QString& folderId)
{
    const FolderType& type = folderTypeWhere([&](const FolderType& each) { return each.id == folderId; });
    return madeFolder(libraryPath("Files") + '/' + type.name);
}

void QFFileLibraryManager::importFile(const QUrl& url)
{
    const std::optional<QString> name = importedName(url);
    const bool isRemote = url.scheme() == "http" || url.scheme() == "https";
    if (!name || !(url.isLocalFile() || isRemote))
        return;
    // Only the part after the last dot counts, in lower case like the table: "Report.DOCX" goes to
    // "WORD", "a.tar.gz" to "OTHER".
    const QString extension = QFileInfo(*name).suffix().toLower();
    const FolderType& type =
        folderTypeWhere([&](const FolderType& each) { return each.extensions.contains(extension); });
    const QString target = folderPath(type.id) + '/' + *name;
    if (isRemote) {
        // Replaces the namesake only once the whole content has arrived.
        Http::Client::shared().download({.url = url}, target, {});
        return;
    }
    const QFileInfo source(url.toLocalFile());
    // The content is read completely before the target is opened, so a source that is missing, a
    // directory or unreadable leaves an existing namesake as it was.
    const Result<QByteArray> content = source.isFile() ? readFile(source.filePath()) : Error();
    if (content)
        writeFile(target, *content);
}

Listing QFFileLibraryManager::loadFolders(const QStringList& folderIds)
{
    Listing listing;
    for (const QString& id : folderIds) {
        listing.folders << std::make_shared<QFFileFolderModel>(id, folderPath(id));
        // Shares the folder's records rather than copying the models, so a change made through one
        // list shows in the other. Sub-folders appear as single records, not flattened, and an id
        // given twice is listed twice.
        listing.files += listing.folders.last()->fileList;
    }
    return listing;
}
