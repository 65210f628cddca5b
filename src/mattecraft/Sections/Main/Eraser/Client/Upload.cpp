/*
 * Stores a batch of files and reports each one by its position, so that callers need not rely on
 * the order in which uploads end. `start` passes the files to `QFOSSManager`, has each result
 * turned into a resource id by `QFEraserNetwork`, and matches that to an index by file name.
 * `reportUploadError` is separate: callers invoke it themselves when they receive a failure.
 */
#include "mattecraft/Sections/Main/Eraser/Client/Upload.h"

#include "Platform/Core/Background.h"
#include "mattecraft/Utils/Events/QFEraserBehaviorLog.h"
#include "mattecraft/Utils/Extensions/NetworkAddresses.h"
#include "mattecraft/Utils/Network/QFEraserNetwork.h"

#include <QCoreApplication>
#include <QLocale>
#include <QUuid>

namespace Upload {
namespace {

constexpr int kUploadingPercent = 5;
constexpr int kUploadedPercent = 70;

} // namespace

QString newFileName(const QString& extension)
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + '.' + extension;
}

void start(const QStringList& fileNames, const QList<QByteArray>& files, std::function<void(int)> progress,
           QFOSSManager::Completion<Stored> completion)
{
    const auto report = [progress](float fraction, const QString&) {
        notify(progress, fraction < 1 ? kUploadingPercent : kUploadedPercent);
    };
    const auto match = [fileNames, completion](const QFOSSResult<QFEraserNetwork::Upload>& file) {
        // Names must be distinct, since `indexOf` finds the first match: two files of one name
        // would both be reported at the same index.
        if (!file)
            completion(file.error());
        else if (const qsizetype index = fileNames.indexOf(file->fileName); index >= 0)
            completion(Stored{index, file->resourceId});
    };
    // Posted, so that even the first progress comes after `start` has returned.
    postToMain([progress] { notify(progress, kUploadingPercent); });
    QFOSSManager::uploadFilesToOSSByModel(
        QFBaseDomainType::glimmer(), QFOSSManager::kAuthorizationPath, fileNames, {files.begin(), files.end()}, {},
        report, [match](const QFOSSResult<QFOSSModel>& result) { QFEraserNetwork::handleUploadResult(result, match); });
}

void reportUploadError(const QFOSSError& error)
{
    using enum QFEraserBehaviorLog::Event;
    if (error.errorType == QFOSSErrorType::fileNotExist || error.errorType == QFOSSErrorType::cancel)
        return;
    const auto event =
        error.errorType == QFOSSErrorType::authFailed ? removeFail_isGetpassport : removeFail_isUploadFailed;
    // Read before the address lookup begins, so that the event carries the time of the failure and
    // not that of the lookup's end.
    const QString time =
        QString::number(Clock::now().toMSecsSinceEpoch() / 1000.0, 'f', QLocale::FloatingPointShortest);
    runInBackground(qApp, getWANIPAddress, [=](const QString& address) {
        QFEraserBehaviorLog::log(
            event, {{"error", error.message}, {"IP", address}, {"DNS", getDNSAddressesStr()}, {"TIME", time}});
    });
}

} // namespace Upload
