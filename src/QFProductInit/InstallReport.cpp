/*
 * Reports an installation and yields a number from the service's reply. With a config manager, the
 * report is encrypted and signed with its keys, sent straight through the HTTP client, and the
 * reply is decrypted with the same key. Without one, the same parameters go unencrypted through
 * `QFNetwork`, which has to be set up by then.
 */
#include "Platform/Core/Crypto.h"
#include "Platform/Sdk/AppTracking.h"
#include "QFCommonTools/QFCommonTools.h"
#include "QFCommonTools/QFNetwork.h"
#include "QFProductApi.h"
#include "QFProductReportService.h"

using namespace QFCommonTools;

namespace {

constexpr Duration kTimeLimit = 20s;
// Part of the signed text. Its end repeats the path and method that
// `QFProductApi::uploadInstallationDatas` sets, so a change there has to be made here too.
constexpr char kSignedPathAndMethod[] = "/base/support/v2/client/collectionsPOST";

Http::Request encryptedRequest(const QFApiProtocol& api, const QString& appKey, const QString& aesKey)
{
    const QString cipherText = aesEncrypt(dicToJson(api.requestModel.parameters).value_or(""), aesKey).value_or("");
    // Taken once, because the signature covers the same time that the header carries; two readings
    // could fall in different seconds.
    const QString timeStamp = QString::number(Clock::now().toSecsSinceEpoch());
    // The order of the parts is fixed: path and method, cipher text, time, app key, AES key. The
    // header then carries the time, app key and signature, but not the AES key.
    const QString signature =
        Crypto::md5Hex((kSignedPathAndMethod + cipherText + timeStamp + appKey + aesKey).toUtf8());
    // The service expects this content type, although the body is Base64.
    return {.method = Http::Method::Post,
            .url = QFProductApi::urlOf(api),
            .headers = {{"Content-Type", "application/json"},
                        {"X-Encrypt", QStringList{timeStamp, appKey, signature}.join(',').toUtf8()}},
            .body = cipherText.toUtf8(),
            .timeLimit = kTimeLimit};
}

// A transfer that failed or brought no body is an error before any decryption is tried.
QFResult<int> resultOf(const Http::Response& response, const QString& aesKey)
{
    if (response.failure || response.body.isEmpty())
        return QFError{"安装上报失败：" + (response.failure ? response.failure->message : QString())};
    // Each step that fails falls back to something empty, so an unreadable reply ends as an object
    // without a status and is refused by the next check.
    const QJsonObject reply = jsonToDic(aesDecrypt(response.body, aesKey).value_or("")).value_or(QJsonObject());
    if (reply["status"] != QFNetwork::kSuccessStatus)
        return QFError{"安装上报失败"};
    // For example, {"status": 200, "data": {"type": 2}} yields 2. A missing or non-numeric type
    // yields 0.
    return reply["data"]["type"].toInt();
}

void sendUnencrypted(const QFApiProtocol& api, const QFProductInit::ReportCompletion& completion)
{
    QFNetwork::shared().request(api, [completion](const QFResult<QJsonObject>& reply) {
        if (!reply)
            return notify(completion, reply.error());
        logI("安装上报成功：" + Json::serialize(*reply));
        notify(completion, reply->value("type").toInt());
    });
}

} // namespace

void QFProductReportService::startReport(int productID, const QString& appType, qint64 startTime, qint64 endTime,
                                         const QFProductInit::ReportCompletion& completeHandle)
{
    const QFApiProtocol api = QFProductApi::uploadInstallationDatas(productID, appType, startTime, endTime,
                                                                    AppTracking::advertisingIdentifier());
    // The config manager may be null, and its keys are needed for everything below.
    if (!configManager())
        return sendUnencrypted(api, completeHandle);

    const QString appKey = configManager()->appKey();
    const QString aesKey = configManager()->aesKey();
    const Http::Request request = encryptedRequest(api, appKey, aesKey);
    // `urlOf` parses strictly, so a malformed address becomes an empty URL without a host. The
    // caller then gets an error and nothing is sent.
    if (request.url.host().isEmpty()) {
        logE("安装数据上报接口异常，无法初始化request");
        return notify(completeHandle, QFError{"安装数据上报参数异常"});
    }
    // The key is captured by value, since the reply comes after this function has returned.
    Http::Client::shared().send(request, [aesKey, completeHandle](const Http::Response& response) {
        logI("安装上报：" + response.description());
        notify(completeHandle, resultOf(response, aesKey));
    });
}
