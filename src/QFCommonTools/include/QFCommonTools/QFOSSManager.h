#pragma once

#include "Platform/Core/Json.h"
#include "QFCommonTools/QFApiManager.h"

/// A temporary grant to store a list of files.
struct QFOSSAuthModel {
    struct OSSCredential {
        std::optional<QString> access_key_id;
        std::optional<QString> access_key_secret;
        std::optional<QString> security_token;
        std::optional<qint64> expiration;
        MC_JSON_FIELDS(access_key_id, access_key_secret, security_token, expiration)
    };

    struct OSSCallBack {
        std::optional<QString> url;
        std::optional<QString> body;
        std::optional<QString> type;
        MC_JSON_FIELDS(url, body, type)
    };

    std::optional<OSSCredential> credential;
    std::optional<QString> bucket;
    /// The object key of each file name.
    std::optional<QMap<QString, QString>> objects;
    /// Hosts, without a scheme. `accelerate` is tried once when `endpoint` cannot be reached.
    std::optional<QString> endpoint;
    std::optional<QString> region;
    std::optional<QString> accelerate;
    std::optional<OSSCallBack> callback;
    MC_JSON_FIELDS(credential, bucket, objects, endpoint, region, accelerate, callback)
};

/// A stored file.
struct QFOSSModel {
    std::optional<QString> fileName;
    std::optional<qint64> size;
    std::optional<QString> url;
    std::optional<int> type;
    std::optional<QString> resourceId;
    std::optional<QString> uniqId;
    /// The position among the paths of `uploadFiles`.
    std::optional<int> index;
};

enum class QFOSSErrorType { authFailed, fileNotExist, taskCreateFailed, uploadFailed, cancel };

struct QFOSSError {
    QString message;
    /// 400 for `authFailed`, else 0.
    int code = 0;
    std::optional<QString> fileName;
    /// The position among the paths of `uploadFiles`.
    std::optional<int> index;
    QFOSSErrorType errorType = QFOSSErrorType::uploadFailed;
};

/// Bytes, a file URL or a path.
using QFOSSFileConvertible = std::variant<QByteArray, QUrl, QString>;
/// Empty for bytes.
QString pathOf(const QFOSSFileConvertible& file);

template <typename T>
using QFOSSResult = Result<T, QFOSSError>;

/// Uploads to object storage. The files of a batch go one after another, and each has a result of its own.
/// Progress and results come on the main thread.
namespace QFOSSManager {

template <typename T>
using Completion = std::function<void(const QFOSSResult<T>&)>;
using Progress = std::function<void(float fraction, const QString& fileName)>;
using IndexedProgress = std::function<void(float fraction, int index)>;

struct Options {
    /// In place of the grant's.
    std::optional<QString> bucket;
    /// Further variables for the upload callback.
    QJsonObject extra;
};

constexpr char kAuthorizationPath[] = "authorizations/oss";
constexpr int kMaxFilesPerGrant = 10;

/// Asks for a grant, and points the one storage client of the process at it.
void ossAuthorization(const QFBaseDomainType& domain, const std::optional<QString>& apiName,
                      const QStringList& filenames, Completion<QFOSSAuthModel> completeHandle);

/// Main thread only. It completes at once when cancelled, without a client, or when the file is missing.
void uploadSingleFile(const QFOSSAuthModel& grant, const QFOSSFileConvertible& file, const QString& fileName,
                      const Options& options, Progress progressHandle, Completion<QFOSSModel> completeHandle);

/// Up to ten files. A refused grant, too many files or unequal lists give one failure for the whole batch.
void uploadFilesToOSSByModel(const QFBaseDomainType& domain, const QString& apiName, const QStringList& fileNames,
                             const QList<QFOSSFileConvertible>& files, const Options& options, Progress progressHandle,
                             Completion<QFOSSModel> completeHandle);

/// The same, but each success is the file's name with its resource id.
void uploadFilesToOSSByDic(const QFBaseDomainType& domain, const std::optional<QString>& apiName,
                           const QStringList& fileNames, const QList<QFOSSFileConvertible>& files,
                           const Options& options, Progress progressHandle,
                           Completion<QMap<QString, QString>> completeHandle);

/// Any number of paths, under new names, with a grant for every ten.
void uploadFiles(const QFBaseDomainType& domain, const QString& apiName, const QStringList& files,
                 const Options& options, IndexedProgress progressHandle, Completion<QFOSSModel> completeHandle);

/// Cancels the files that have not started, until the next batch begins. Any thread may call these two.
void stopAllTasks();
/// Cancels one file of `uploadFiles`, unless it has started.
void stopTask(int index);

} // namespace QFOSSManager
