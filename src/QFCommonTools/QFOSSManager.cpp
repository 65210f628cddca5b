/*
 * Uploads files to object storage in two stages: ossAuthorization obtains a grant for a list of
 * names and points the shared client at it, then uploadSingleFile puts a file under the object key
 * that the grant gives for its name. The batch functions send their files one after another
 * through inTurn, each completion starting the next. The reply to a put becomes a record or a
 * logged error. Cancelling only sets flags that are read before a file starts, so a put under way
 * runs on.
 */
#include "QFCommonTools/QFOSSManager.h"

#include "Platform/Core/ObjectStorage.h"
#include "QFCommonTools/QFCommonTools.h"
#include "QFCommonTools/QFNetwork.h"

#include <QFileInfo>
#include <QUuid>

#include <atomic>

using QFCommonTools::logE;

namespace QFOSSManager {

namespace {

constexpr int kAuthFailedCode = 400;
constexpr int kNoIndex = -1;
constexpr char kCancelledMessage[] = "手动取消";

/// Every grant re-points it, whichever batch asked. Only the main thread touches it.
std::optional<ObjectStorage::Client> client;
// Stays set until a batch clears it, so a direct uploadSingleFile after stopAllTasks is refused.
// Atomic, as is the index below, so that a stop may come from another thread.
std::atomic<bool> isCanceledAll = false;
// A position in the list given to uploadFiles; the other upload functions do not read it. It holds
// a single index, so a later stopTask replaces an earlier one. Positions start at 0, so kNoIndex
// matches none.
std::atomic<int> cancelIndex = kNoIndex;

QString endpointUrl(const std::optional<QString>& host)
{
    return "https://" + host.value_or("");
}

QFOSSError fileError(const QString& message, const std::optional<QString>& fileName, QFOSSErrorType type)
{
    return {.message = message, .fileName = fileName, .errorType = type};
}

QFOSSError loggedFileError(const QString& message, const QString& fileName, QFOSSErrorType type)
{
    logE(message);
    return fileError(message, fileName, type);
}

/// None for a file that does not exist.
std::optional<std::variant<QByteArray, Http::File>> contentOf(const QFOSSFileConvertible& file)
{
    if (const auto* bytes = std::get_if<QByteArray>(&file))
        return *bytes;
    // A URL that is not a local file gives an empty path, which then counts as a missing file.
    const QString path = pathOf(file);
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return Http::File{path};
}

/// The grant's callback, with our variables in place of its own.
QJsonObject callbackParameters(const QFOSSAuthModel& grant, const QString& fileName, const QJsonObject& extra)
{
    const QFOSSAuthModel::OSSCallBack callback = grant.callback.value_or(QFOSSAuthModel::OSSCallBack());
    QStringList body;
    // If the grant has no callback body, the body stays empty and the extra variables are not
    // sent.
    if (callback.body) {
        body = callback.body->split('&');
        // The grant's own "x:" variables go, so that none is sent beside ours. With the name p.png
        // and the extra kind = 1, "a=b&x:old=1" becomes "a=b&x:filename=p.png&x:kind=1".
        body.removeIf([](const QString& part) { return part.contains("x:"); });
        body << "x:filename=" + Http::queryEncoded(fileName);
        for (const QString& key : extra.keys())
            body << "x:" + key + '=' + extra[key].toVariant().toString();
    }
    return {{"callbackUrl", callback.url.value_or("")},
            {"callbackBody", body.join('&')},
            {"callbackBodyType", callback.type.value_or("")}};
}

QFOSSResult<QFOSSModel> recordOf(const Result<QByteArray>& reply, const QString& objectKey, const QString& fileName)
{
    const QString key = "[objectKey: " + objectKey + ']';
    if (!reply)
        return loggedFileError("OSS文件上传失败: " + key + '\n' + reply.error().message, fileName,
                               QFOSSErrorType::uploadFailed);
    const QJsonValue data = QFCommonTools::jsonToDic(*reply).value_or(QJsonObject()).value("data");
    // The put itself may have succeeded, but without a "data" object there is no record to give
    // back, so it is reported as failed. Single fields that do not decode are merely left unset.
    if (!data.isObject())
        return loggedFileError("OSS文件上传失败: 响应数据解析失败 " + key, fileName, QFOSSErrorType::uploadFailed);
    return QFOSSModel{.fileName = fileName,
                      .size = Json::decode<qint64>(data["size"]),
                      .url = Json::decode<QString>(data["url"]),
                      .type = Json::decode<int>(data["type"]),
                      .resourceId = Json::decode<QString>(data["resource_id"]),
                      .uniqId = Json::decode<QString>(data["uniqid"])};
}

/// `retryHost` is tried once when the network fails, unless it is empty.
void putObject(const ObjectStorage::PutRequest& put, const QString& fileName, const QString& retryHost,
               const Completion<QFOSSModel>& completion)
{
    client->put(put, [=](const Result<QByteArray>& reply) {
        // A success, a failure of another kind and a failure with no host left to try all end
        // here; only a network failure goes on to the second host.
        if (reply || reply.error().code != ObjectStorage::NetworkError || retryHost.isEmpty())
            return notify(completion, recordOf(reply, put.objectKey, fileName));
        client->endpoint = endpointUrl(retryHost);
        // The empty host ends the recursion, so a second network failure is reported. The lambda
        // holds copies of the request and the completion, which outlive the first call.
        putObject(put, fileName, {}, completion);
    });
}

/// Runs `step` for the positions from `index` up to `count`. Each step calls `next` when it is done.
void inTurn(int index, int count, const std::function<void(int index, Action next)>& step, const Action& finished = {})
{
    // For a count of 3 this runs step 0, 1, 2 and then `finished`; for a count of 0, `finished` at
    // once. Each lambda copies `step` and `finished`, which keeps the chain alive between
    // asynchronous steps. A step that does not call `next` halts everything after it, so every
    // path through a step must do so.
    if (index < count)
        step(index, [=] { inTurn(index + 1, count, step, finished); });
    else
        notify(finished);
}

QString generatedName(const QString& path)
{
    const QFileInfo file(path);
    // A random name keeps two files of the same name apart, since the grant looks object keys up
    // by name. The last suffix is kept: a.tar.gz gives "<uuid>.gz", and a name without a dot gets
    // ".jpg".
    return QUuid::createUuid().toString(QUuid::WithoutBraces) + '.' +
           (file.fileName().contains('.') ? file.suffix() : "jpg");
}

/// One call of `uploadFiles`.
struct PathBatch {
    // Runs parallel to `names`: one index serves both, and it counts through the whole batch, not
    // within a chunk.
    QStringList paths;
    QStringList names;
    Options options;
    IndexedProgress progress;
    Completion<QFOSSModel> completion;

    void uploadChunk(const QFOSSResult<QFOSSAuthModel>& grant, int first, const Action& finished) const
    {
        // The last chunk may be short. If the limit were 10, 25 files with `first` at 20 would
        // give min(30, 25) = 25.
        const int end = std::min<int>(first + kMaxFilesPerGrant, paths.size());
        // The batch and the grant are copied into the step, because it goes on running after this
        // method has returned.
        const auto step = [*this, grant](int index, const Action& next) {
            upload(grant, index, [done = completion, index, next](const QFOSSResult<QFOSSModel>& result) {
                // Reporting before `next` makes the results arrive in the order of the list.
                notify(done, withIndex(result, index));
                next();
            });
        };
        inTurn(first, end, step, finished);
    }

    void upload(const QFOSSResult<QFOSSAuthModel>& grant, int index, const Completion<QFOSSModel>& done) const
    {
        // A failed grant is passed to each file of its chunk, so every file still gets a result
        // with its index, and the chunks that follow still ask for their own grants.
        if (!grant)
            return done(grant.error());
        // Looked at when the file's turn comes, so stopping one index skips that file and the rest
        // carry on.
        if (isCanceledAll || cancelIndex == index)
            return done(fileError(kCancelledMessage, names[index], QFOSSErrorType::cancel));
        const auto report = [progress = progress, index](float fraction, const QString&) {
            notify(progress, fraction, index);
        };
        uploadSingleFile(*grant, paths[index], names[index], options, report, done);
    }

    static QFOSSResult<QFOSSModel> withIndex(const QFOSSResult<QFOSSModel>& result, int index)
    {
        // Generic because a record and an error both carry an index; either is copied, stamped and
        // wrapped again.
        const auto indexed = [index](auto value) -> QFOSSResult<QFOSSModel> {
            value.index = index;
            return value;
        };
        return result ? indexed(*result) : indexed(result.error());
    }
};

} // namespace

void ossAuthorization(const QFBaseDomainType& domain, const std::optional<QString>& apiName,
                      const QStringList& filenames, Completion<QFOSSAuthModel> completeHandle)
{
    const QFApiProtocol authorization{domain,
                                      {apiName.value_or(kAuthorizationPath),
                                       Http::Method::Post,
                                       {{"filename", QJsonArray::fromStringList(filenames)}}}};
    QFNetwork::shared().request<QFOSSAuthModel>(authorization, [completeHandle](const QFResult<QFOSSAuthModel>& grant) {
        if (!grant) {
            logE("OSS授权失败：" + grant.error().description());
            return notify(completeHandle, QFOSSError{.message = grant.error().message,
                                                     .code = kAuthFailedCode,
                                                     .errorType = QFOSSErrorType::authFailed});
        }
        // Missing credentials become empty texts and are not reported here.
        const auto credential = grant->credential.value_or(QFOSSAuthModel::OSSCredential());
        // The client must be replaced before the completion runs, because the completion goes
        // straight on to upload with it.
        client = {endpointUrl(grant->endpoint),
                  {credential.access_key_id.value_or(""), credential.access_key_secret.value_or(""),
                   credential.security_token.value_or("")}};
        notify(completeHandle, *grant);
    });
}

void uploadSingleFile(const QFOSSAuthModel& grant, const QFOSSFileConvertible& file, const QString& fileName,
                      const Options& options, Progress progressHandle, Completion<QFOSSModel> completeHandle)
{
    // uploadFilesToOSSByModel has no check of its own and relies on this one: after stopAllTasks,
    // each of its remaining files comes through here and is reported as cancelled.
    if (isCanceledAll) {
        logE("OSS文件上传失败：用户手动取消");
        return notify(completeHandle, fileError(kCancelledMessage, fileName, QFOSSErrorType::cancel));
    }
    const auto content = contentOf(file);
    if (!content)
        return notify(completeHandle,
                      loggedFileError("OSS文件上传失败: 文件不存在", fileName, QFOSSErrorType::fileNotExist));
    // Looked up by name, so this must be the very name that was sent to ossAuthorization.
    const QString objectKey = grant.objects ? grant.objects->value(fileName) : QString();
    // There is no client until some authorization has succeeded.
    if (!client)
        return notify(completeHandle, loggedFileError("OSS上传任务创建失败: [objectKey: " + objectKey + ']', fileName,
                                                      QFOSSErrorType::taskCreateFailed));

    const ObjectStorage::PutRequest put{
        .bucket = options.bucket.value_or(grant.bucket.value_or("")),
        .objectKey = objectKey,
        .content = *content,
        .callbackParameters = callbackParameters(grant, fileName, options.extra),
        .progress = [=](qint64 sent, qint64 total) { notify(progressHandle, float(sent) / float(total), fileName); }};
    // An earlier retry must not stick.
    client->endpoint = endpointUrl(grant.endpoint);
    // Without an accelerate host the text is empty, and a network failure is then final.
    putObject(put, fileName, grant.accelerate.value_or(""), completeHandle);
}

void uploadFilesToOSSByModel(const QFBaseDomainType& domain, const QString& apiName, const QStringList& fileNames,
                             const QList<QFOSSFileConvertible>& files, const Options& options, Progress progressHandle,
                             Completion<QFOSSModel> completeHandle)
{
    // One grant must cover the whole list, and names and files are paired by position, so both
    // sizes are checked before anything is sent.
    if (fileNames.size() > kMaxFilesPerGrant || fileNames.size() != files.size()) {
        const QFOSSError error = fileError("OSS上传任务创建失败: 文件数量有误", {}, QFOSSErrorType::taskCreateFailed);
        return postToMain([=] { notify(completeHandle, error); });
    }
    isCanceledAll = false;
    ossAuthorization(domain, apiName, fileNames, [=](const QFOSSResult<QFOSSAuthModel>& grant) {
        // Here a failed grant is reported once for the whole batch, unlike in uploadFiles, where
        // each file gets the error.
        if (!grant)
            return notify(completeHandle, grant.error());
        inTurn(0, int(files.size()), [=](int index, const Action& next) {
            uploadSingleFile(*grant, files[index], fileNames[index], options, progressHandle,
                             [=](const QFOSSResult<QFOSSModel>& result) {
                                 notify(completeHandle, result);
                                 next();
                             });
        });
    });
}

void uploadFilesToOSSByDic(const QFBaseDomainType& domain, const std::optional<QString>& apiName,
                           const QStringList& fileNames, const QList<QFOSSFileConvertible>& files,
                           const Options& options, Progress progressHandle,
                           Completion<QMap<QString, QString>> completeHandle)
{
    const auto report = [completeHandle](const QFOSSResult<QFOSSModel>& record) {
        if (!record)
            return notify(completeHandle, record.error());
        // A record needs both a name and a resource ID to count as a success. Each file is
        // reported by itself, as a map with one entry, and not gathered into one map for the
        // batch.
        if (record->fileName && record->resourceId)
            return notify(completeHandle, QMap<QString, QString>{{*record->fileName, *record->resourceId}});
        logE("OSS上传失败：resourceId不存在");
        notify(completeHandle, fileError("resourceId不存在", record->fileName, QFOSSErrorType::uploadFailed));
    };
    uploadFilesToOSSByModel(domain, apiName.value_or(kAuthorizationPath), fileNames, files, options,
                            std::move(progressHandle), report);
}

void uploadFiles(const QFBaseDomainType& domain, const QString& apiName, const QStringList& files,
                 const Options& options, IndexedProgress progressHandle, Completion<QFOSSModel> completeHandle)
{
    // Earlier stops must not carry over into this batch.
    isCanceledAll = false;
    cancelIndex = kNoIndex;
    QStringList names;
    std::ranges::transform(files, std::back_inserter(names), generatedName);
    const PathBatch batch{files, names, options, std::move(progressHandle), std::move(completeHandle)};

    // Division rounded up: if the limit were 10, 25 files would give 34 / 10 = 3 chunks. An empty
    // list gives 0 chunks, so no grant is asked for and the completion does not run.
    const int chunkCount = int(files.size() + kMaxFilesPerGrant - 1) / kMaxFilesPerGrant;
    inTurn(0, chunkCount, [=](int chunk, const Action& next) {
        const int first = chunk * kMaxFilesPerGrant;
        // The next grant is requested only after this chunk's last file is done. Asking sooner
        // would re-point the shared client while files of this chunk are still waiting to use it.
        ossAuthorization(domain, apiName, names.mid(first, kMaxFilesPerGrant),
                         [=](const QFOSSResult<QFOSSAuthModel>& grant) { batch.uploadChunk(grant, first, next); });
    });
}

void stopAllTasks()
{
    isCanceledAll = true;
}

void stopTask(int index)
{
    cancelIndex = index;
}

} // namespace QFOSSManager

QString pathOf(const QFOSSFileConvertible& file)
{
    if (const auto* url = std::get_if<QUrl>(&file))
        return url->toLocalFile();
    // Raw bytes have no path and give an empty text.
    const auto* path = std::get_if<QString>(&file);
    return path ? *path : QString();
}
