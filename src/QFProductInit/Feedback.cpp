/*
 * Sends a user's feedback as a multipart form with a zip of the log folder. The caller's
 * attachments and pictures are first copied into that folder, in place of those from an earlier
 * feedback; the folder is then packed in the background, and the archive's path is handed to the
 * upload. The form's text fields are gathered at the start, on the caller's thread. The completion
 * receives true only when the service's own status reports success.
 */
#include "Platform/Core/Background.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/Folders.h"
#include "Platform/Core/Zip.h"
#include "QFCommonTools/QFCommonTools.h"
#include "QFCommonTools/QFNetwork.h"
#include "QFProductApi.h"
#include "QFProductReportService.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QUuid>

#include <filesystem>
#include <mutex>

using namespace QFCommonTools;

namespace {

Http::Form formFields(int productID, const QString& email, const QString& description)
{
    // Both language fields carry the first preferred language, or this default when the device
    // lists none.
    const QString language = DeviceProfile::preferredLanguages().value(0, "zh-Hans-CN");
    // The size in points times the scale gives pixels: 390 by 844 at scale 3 is 1170 by 2532, sent
    // below with the height first as "2532x1170".
    const QSize pixels = DeviceProfile::screenSize() * DeviceProfile::screenScale();
    return {{"pro_id", QString::number(productID)},
            {"pro_version", appVersion()},
            {"pro_language", language},
            {"os_language", language},
            {"contact", email},
            {"type", "1"},
            {"feedback_type", "1"},
            {"description", description},
            {"os_version", QFProductApi::osVersion()},
            {"os_resolution", QString("%1x%2").arg(pixels.height()).arg(pixels.width())}};
}

// A random UUID keeps names apart, so neither pictures in the log folder nor archives in the
// temporary folder overwrite one another.
QString newFileName(const char* extension)
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces) + extension;
}

void replaceAttachments(const QDir& logs, const QList<QUrl>& attachments)
{
    const QString folder = logs.filePath("addFile");
    // Emptied first, or the files of an earlier feedback would be sent again.
    deleteFile(folder);
    creartDirection(folder);
    for (const QUrl& url : attachments) {
        // `cleanPath` drops a trailing slash, without which the name of a folder such as "/a/b/"
        // would be empty instead of "b".
        const QFileInfo source(QDir::cleanPath(url.toLocalFile()));
        // A URL that is not a local file gives an empty name, so this is the folder itself, which
        // exists and is skipped below. Of two attachments with the same name, the first is kept.
        const QFileInfo copy(folder + '/' + source.fileName());
        // A folder around the log folder would be copied into itself without end.
        if (copy.exists() || copy.absoluteFilePath().startsWith(source.absoluteFilePath() + '/'))
            continue;
        // With an error code the copy does not throw: an attachment that is missing or unreadable
        // is left out and the feedback still goes ahead.
        std::error_code ignored;
        std::filesystem::copy(source.filesystemFilePath(), copy.filesystemFilePath(),
                              std::filesystem::copy_options::recursive, ignored);
    }
}

void replacePictures(const QDir& logs, const QList<QFOSSFileConvertible>& images)
{
    // The paths are gathered before anything is deleted, so that the folder does not change under
    // the iterator.
    QStringList earlier;
    for (QDirIterator item(logs.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                           QDirIterator::Subdirectories);
         item.hasNext();) {
        // Tested on the relative path, because a "jpg" somewhere above the log folder would
        // otherwise match everything in it.
        if (const QString path = item.next(); logs.relativeFilePath(path).contains("jpg"))
            earlier << path;
    }
    for (const QString& path : earlier)
        deleteFile(path);
    for (const QFOSSFileConvertible& image : images) {
        // Bytes are written as they are; a URL or path is read first, and a picture that cannot be
        // read is left out.
        const auto* bytes = std::get_if<QByteArray>(&image);
        if (const Result<QByteArray> content = bytes ? *bytes : readFile(pathOf(image)))
            writeFile(logs.filePath(newFileName(".jpg")), *content);
    }
}

// The log folder's contents are changed on the caller's thread and packed in the background; two feedbacks would
// mix their files.
std::mutex& logFolderMutex()
{
    static std::mutex mutex;
    return mutex;
}

/// The archive's path. Nothing is there when it could not be made, which fails the upload.
QString makeArchive(const QString& logs)
{
    // Held until the archive is complete, so that another feedback cannot change the folder while
    // it is being packed.
    const std::lock_guard lock(logFolderMutex());
    const QString archive = tempAppWithFileName(newFileName(".zip"));
    if (!logs.isEmpty())
        Zip::archiveFolder(logs, archive);
    return archive;
}

// Acceptance needs both a transfer that worked and a body whose "status" is the number 200. A body
// without a status, or with the text "200", counts as refused.
bool isAccepted(const Http::Response& response)
{
    if (response.failure) {
        logE("意见反馈失败： " + response.failure->message);
        return false;
    }
    if (response.json().value("status") != QFNetwork::kSuccessStatus)
        return false;
    logI("意见反馈成功：" + response.body);
    return true;
}

} // namespace

void QFProductReportService::feedback(int productID, const QString& email, const QString& description,
                                      const QList<QFOSSFileConvertible>& images, const QList<QUrl>& logPaths,
                                      const QFProductInit::FeedbackCompletion& completeHandle)
{
    // Runs once the archive's path is known, long after the arguments may be gone, so the fields
    // and the completion are captured by value.
    const auto upload = [fields = formFields(productID, email, description), completeHandle](const QString& archive) {
        const Http::Request request{.method = Http::Method::Post,
                                    .url = QFProductApi::urlOf(QFProductApi::feedback()),
                                    .body = fields + Http::Form{{"files", Http::File{archive}}}};
        Http::Client::shared().send(request, [completeHandle](const Http::Response& response) {
            notify(completeHandle, isAccepted(response));
        });
    };
    // Read before returning, since the caller may delete its files right after.
    const QString logs = logDirectoryPath();
    // Without a log folder there is nowhere to put the files, so they are skipped.
    if (!logs.isEmpty()) {
        const std::lock_guard lock(logFolderMutex());
        replaceAttachments(logs, logPaths);
        replacePictures(logs, images);
    }
    // Packing can take long with many logs, so it stays off the caller's thread; `upload` takes
    // the path that `makeArchive` returns.
    runInBackground(
        qApp, [logs] { return makeArchive(logs); }, upload);
}
