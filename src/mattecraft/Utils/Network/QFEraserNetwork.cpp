/*
 * Tracks the kind of connection and turns upload and server results into the shapes that callers
 * expect. Reachability changes update `netSatus` and, for cellular and Wi-Fi, go out as a
 * notification whose `key` names the kind; losing the network is only printed.
 */
#include "mattecraft/Utils/Network/QFEraserNetwork.h"

#include "Platform/Core/Console.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/Reachability.h"

namespace {

void announce(const QString& kind)
{
    NotificationCenter::shared().post(QFNetworkDidChangeNotification, QVariantMap{{"key", kind}});
}

} // namespace

QFEraserNetwork& QFEraserNetwork::shared()
{
    static QFEraserNetwork instance;
    return instance;
}

void QFEraserNetwork::startMonitoring()
{
    // The stored connection tests true once made, so repeated calls don't announce a change twice.
    // Connecting comes before the start so that the first status isn't missed.
    if (!m_monitoring)
        m_monitoring = QObject::connect(&Reachability::shared(), &Reachability::changed,
                                        [this](Reachability::Status status) { reachabilityChanged(int(status)); });
    Reachability::shared().startMonitoring();
}

void QFEraserNetwork::reachabilityChanged(int status)
{
    // Set before the announcement, so observers that read it see the new status.
    netSatus = status;
    switch (Reachability::Status(status)) {
    case Reachability::Status::unknown:
        printLine("网络状态未知");
        break;
    case Reachability::Status::notReachable:
        printLine("没有网络");
        break;
    case Reachability::Status::cellular:
        printLine("蜂窝网络");
        announce("wwan");
        break;
    case Reachability::Status::wifi:
        printLine("wifi网络");
        announce("wifi");
        break;
    }
}

void QFEraserNetwork::forwardProgress(float fraction, const QString& fileName, const QFOSSManager::Progress& progress)
{
    notify(progress, fraction, fileName);
}

void QFEraserNetwork::handleUploadResult(const QFOSSResult<QFOSSModel>& result,
                                         const QFOSSManager::Completion<Upload>& completion)
{
    // A successful reply without a resource id or file name is reported as a failed upload, since
    // `Upload` needs both.
    if (!result)
        completion(result.error());
    else if (result->resourceId && result->fileName)
        completion(Upload{*result->resourceId, *result->fileName});
    else
        completion(QFOSSError{
            .message = "resourceId不存在", .fileName = result->fileName, .errorType = QFOSSErrorType::uploadFailed});
}

void QFEraserNetwork::checkDataResponse(const QFResult<QJsonObject>& result, const ReplyCompletion& completion)
{
    // Success means that the reply holds an object under `data`; a failed result is treated as an
    // empty reply and takes the same path.
    const auto data = Json::decode<QJsonObject>(result.valueOr({}).value("data"));
    completion(data.has_value(), data);
}

void QFEraserNetwork::checkStatusResponse(const QFResult<QJsonObject>& result, const ReplyCompletion& completion)
{
    // Here the result alone decides, and the whole reply is handed on, not just its `data`.
    completion(bool(result), result ? std::optional(*result) : std::nullopt);
}
