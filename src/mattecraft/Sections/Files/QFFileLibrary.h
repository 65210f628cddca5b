#pragma once

#include <QDateTime>
#include <QImage>
#include <QUrl>

#include <memory>
#include <optional>
#include <variant>

/// A snapshot of one file. When it cannot be read, only `filePath` is set.
struct QFFileItemModel {
    explicit QFFileItemModel(const QString& filePath);
    QFFileItemModel(const QString& fileName, const QString& folderId, const QString& folderPath);

    /// Such as " 1.5 KB". A unit goes up to 1024 inclusive.
    static QString sizeText(quint64 bytes);

    std::optional<QString> folderId;
    std::optional<QString> fileName;
    /// None where the file system keeps no creation time.
    std::optional<QDateTime> createDate;
    std::optional<QDateTime> modifyDate;
    std::optional<quint64> fileSize = 0;
    std::optional<QString> formatSize;
    /// The MD5 of `filePath`.
    std::optional<QString> fileId;
    std::optional<QString> webPath;
    QString filePath;

    // Carried for a user interface.
    bool canDelete = true;
    bool canRename = true;
    QImage itemArtWork;
};

struct QFFileFolderModel;
using QFFileRecord = std::variant<std::shared_ptr<QFFileItemModel>, std::shared_ptr<QFFileFolderModel>>;

/// A snapshot of one folder and all below it. When it cannot be read, nothing is set.
struct QFFileFolderModel {
    QFFileFolderModel(const QString& folderId, const QString& path);

    /// 0 for what is missing. A directory has the size of its own entry.
    static quint64 fileSize(const QString& path);
    /// Of every entry below the path; "0" when nothing is there.
    static QString folderSizeText(const QString& path);

    void loadFileList();

    std::optional<QString> folderTitle;
    /// A sub-folder has that of the folder it was listed in.
    QString folderId;
    QString folderPath;
    qint64 folderItemCount = 0;
    std::optional<QDateTime> createDate;
    /// Files before folders, each by creation time and then by name.
    QList<QFFileRecord> fileList;
    std::optional<QString> formatSize;

    // Carried for a user interface.
    std::optional<QString> folderWebPath;
    qint64 folderLevel = 0;
    quint64 folderSize = 0;
    bool folderIsMain = true;
    bool folderCanDelete = true;
    bool folderCanAdd = true;
    bool folderCanRename = true;
    bool folderCanDeleteItem = true;
    bool folderCanRemoveItem = true;
    bool needLangTitle = true;
    bool folderIsSystem = true;
};

/// Keeps imported files by type in "Library/Files" of the documents. It blocks, and tells of failures only on the
/// console.
namespace QFFileLibraryManager {

inline constexpr char kWordId[] = "mediaLibrary.file.specifiedId.word";
inline constexpr char kPptId[] = "mediaLibrary.file.specifiedId.ppt";
inline constexpr char kExcelId[] = "mediaLibrary.file.specifiedId.excel";
inline constexpr char kPdfId[] = "mediaLibrary.file.specifiedId.pdf";
inline constexpr char kTxtId[] = "mediaLibrary.file.specifiedId.txt";
/// An import never chooses this one.
inline constexpr char kZipId[] = "mediaLibrary.file.specifiedId.zip";
inline constexpr char kOtherId[] = "mediaLibrary.file.specifiedId.other";

// These three make their folder.

QString libraryPath();
QString libraryPath(const QString& subfolder);
/// An unknown id counts as `kOtherId`.
QString folderPath(const QString& folderId);

/// Copies the content of a file, local or on the web, into the folder of its type, in place of one of the same name.
/// A local file is copied at once; a remote one when it has been downloaded, and not at all when that fails.
void importFile(const QUrl& url);

struct Listing {
    /// One for each id.
    QList<std::shared_ptr<QFFileFolderModel>> folders;
    /// Their lists, one after the other.
    QList<QFFileRecord> files;
};

Listing loadFolders(const QStringList& folderIds);

} // namespace QFFileLibraryManager
