/*
 * Sends API requests and hands back JSON or a QFError. Both public request methods go through
 * fetch, which builds the HTTP request on the main thread and sends it; bodyOf then separates
 * transport failures (netError) from bodies, and a body that cannot be used becomes a serverError.
 * Until setup has created the client, a request ends in the disconnected error.
 */
#include "QFCommonTools/QFNetwork.h"

#include "Platform/Core/Reachability.h"
#include "QFCommonTools/QFCommonTools.h"
#include "QFLocalLog.h"

namespace {

constexpr Duration kTimeLimit = 20s;
constexpr int kTransportFailureCode = 404;
constexpr int kUnreadableReplyCode = 500;
constexpr char kDisconnected[] = "网络断开";
constexpr char kUnreadableReply[] = "服务端出错";

/// Every reply goes to the network log, and a failed one to the main log as well.
void QFNetworkLogger(const Http::Response& response)
{
    using namespace QFCommonTools;
    const QString description = response.description();
    logNet(description);
    const std::optional<int> status = Json::decode<int>(response.json().value("status"));
    // A reply can arrive without a failure and still carry another status inside its JSON, so both
    // are checked. A body from which no status decodes is not counted as failed here.
    if (response.failure || (status && *status != QFNetwork::kSuccessStatus))
        QFLocalLog::writeLog(description, QFLogType::error);
}

Http::Request httpRequest(const QFApiProtocol& api)
{
    const QFRequestModel& model = api.requestModel;
    // The one success constant serves twice: as the HTTP status accepted here and as the "status"
    // expected inside the JSON.
    Http::Request request{.method = model.method,
                          .url = QUrl(api.domainType.baseUrl() + model.apiName, QUrl::StrictMode),
                          .headers = api.headers.value_or(Http::Headers()),
                          .acceptedStatuses = {QFNetwork::kSuccessStatus}};
    // The default request has no host, which is how fetch recognises a bad URL.
    if (!request.url.isValid())
        return {};
    const QJsonObject parameters = Json::merged(model.parameters, api.commonParameters);
    if (model.method == Http::Method::Get)
        request.addQuery(parameters);
    else
        request.setJsonBody(parameters);
    return request;
}

QFResult<QByteArray> bodyOf(const Http::Response& response)
{
    if (!response.failure)
        return response.body;
    const auto& [kind, message, detail] = *response.failure;
    // Only a refused status has a code of its own to pass on: a refused 503 gives 503, while a
    // failure of another kind gives 404.
    const int code = kind == Http::Failure::Kind::RefusedStatus ? response.status : kTransportFailureCode;
    return QFError{message.isEmpty() ? kDisconnected : message, code, QFErrorType::netError};
}

QFResult<QJsonObject> decodeDictionary(const QByteArray& body)
{
    // An unreadable body is treated as an empty object, so it falls through to code 500 and the
    // default message, the same path as a reply that lacks these fields.
    const QJsonObject reply = Json::parseObject(body).value_or(QJsonObject());
    const int status = Json::decode<int>(reply["status"]).value_or(kUnreadableReplyCode);
    if (status == QFNetwork::kSuccessStatus)
        return reply;
    return QFError{reply["message"].toString(kUnreadableReply), status, QFErrorType::serverError};
}

} // namespace

QString QFError::description() const
{
    const QString type = !errorType ? "nil" : errorType == QFErrorType::netError ? "netError" : "serverError";
    return QString("QFError(errorType: %1, message: %2, code: %3)").arg(type, message, QString::number(code));
}

std::optional<QString> QFError::connectionFailure() const
{
    // A server error gives none, since the connection itself worked.
    return errorType == QFErrorType::netError ? std::optional(message) : std::nullopt;
}

QFNetwork& QFNetwork::shared()
{
    static QFNetwork network;
    return network;
}

bool QFNetwork::isReachable() const
{
    return Reachability::shared().isReachable();
}

void QFNetwork::setup(std::shared_ptr<Http::Interceptor> networkManager)
{
    m_networkManager = std::move(networkManager);
    m_sessionManager = Http::Client({.headers = {{"User-Agent", QFCommonTools::userAgent().toUtf8()}},
                                     .timeLimit = kTimeLimit,
                                     .waitsForConnectivity = true,
                                     .monitor = QFNetworkLogger});
}

void QFNetwork::request(const QFApiProtocol& api, Completion<QJsonObject> responseDictionary)
{
    fetch(api, [done = std::move(responseDictionary)](const QFResult<QByteArray>& body) {
        notify(done, body ? decodeDictionary(*body) : body.error());
    });
}

void QFNetwork::requestObject(const QFApiProtocol& api, Completion<QJsonObject> completion)
{
    // Unlike request, this takes any JSON object, whatever "status" it holds; only a body that is
    // no object is an error.
    fetch(api, [done = std::move(completion)](const QFResult<QByteArray>& body) {
        if (!body)
            return notify(done, body.error());
        const std::optional<QJsonObject> reply = Json::parseObject(*body);
        notify(done, reply ? QFResult<QJsonObject>(*reply)
                           : QFError{kUnreadableReply, kUnreadableReplyCode, QFErrorType::serverError});
    });
}

QFError QFNetwork::modelError(const std::optional<QString>& message, std::optional<int> status)
{
    return {message.value_or("服务器出错"), status.value_or(kUnreadableReplyCode), QFErrorType::serverError};
}

void QFNetwork::fetch(const QFApiProtocol& api, Completion<QByteArray> completion)
{
    // From another thread the call starts over on the main one. The lambda copies api and
    // completion, because the caller's references may be gone by then.
    if (!isMainThread())
        return postToMain([=, this] { fetch(api, completion); });

    Http::Request request = httpRequest(api);
    // The error is posted, so that the caller's completion does not run inside its own request
    // call.
    if (!m_sessionManager || request.url.host().isEmpty())
        return postToMain([completion] {
            completion(QFError{kDisconnected, kTransportFailureCode, QFErrorType::netError});
        });
    // A request that brings its own headers, even an empty set, goes without the interceptor.
    if (!api.headers)
        request.interceptor = m_networkManager;
    m_sessionManager->send(request, [completion](const Http::Response& response) { completion(bodyOf(response)); });
}
