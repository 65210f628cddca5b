/*
 * Carries out operations on a user's account and passes each outcome to the caller through notify.
 * Reading and changing a user share one path, on which the session from the reply is stored in the
 * hub. A deletion turns the reply's status into an enum case. The avatar upload goes straight to
 * the HTTP client with the token it is given, and so depends on neither the hub's session nor its
 * token.
 */
#include "QFShareLib/QFShareLib.h"

#include "QFCommonTools/Log.h"
#include "QFCommonTools/QFNetwork.h"
#include "QFShareLib/Account/QFShareCenterApi.h"
#include "QFShareLib/Login/QFLoginManagerCenter.h"

namespace QFShareLib {

namespace {

void requestSession(const QFApiProtocol& api, LoginResultCallback completion)
{
    QFNetwork::shared().request<QFUserContent>(api, [completion](const QFResult<QFUserContent>& content) {
        // A failure leaves the hub's session untouched, and its details are not passed on.
        if (!content)
            return notify(completion, false, std::nullopt);
        // The hub comes first, so that a callback which asks it already finds the new session.
        QFLoginManagerCenter::shared().setUserContent(*content);
        notify(completion, true, *content);
    });
}

Result<QString> avatarAddress(const Http::Response& response)
{
    // A failed request keeps its status in the error; the two errors further down carry only a
    // text.
    if (response.failure) {
        QFCommonTools::logE("头像上传失败： " + response.failure->message);
        return Error{response.failure->message, response.status};
    }
    const std::optional<QJsonObject> reply = Json::parseObject(response.body);
    if (!reply)
        return Error{"上传头像返回数据解析失败"};
    // If "data" is missing or is no object, this gives an undefined value, which the isString test
    // below then turns away.
    const QJsonValue avatar = reply->value("data")["avatar"];
    // A success status alone is not enough: without an avatar address the reply counts as a
    // failure, with whatever message it contains.
    if (reply->value("status") != QFNetwork::kSuccessStatus || !avatar.isString())
        return Error{reply->value("message").toString()};
    QFCommonTools::logI("头像上传成功：" + Json::serialize(*reply));
    return avatar.toString();
}

} // namespace

void getUserInfo(const QString& apiToken, LoginResultCallback completion)
{
    requestSession(QFShareCenterApi::getUserInfo(apiToken), std::move(completion));
}

void userChange(const QFUserContent& content, LoginResultCallback completion)
{
    // Content without a user is treated as an empty user, which leads to the id 0.
    const QFUser user = content.user.value_or(QFUser());
    // Must precede the building of the request, because the token that goes into it follows the
    // hub's session. The content stays in the hub even if the request fails.
    QFLoginManagerCenter::shared().setUserContent(content);
    requestSession(QFShareCenterApi::userChange(user.nickname, user.avatar, user.user_id.value_or(0)),
                   std::move(completion));
}

void deleteUser(const QFUserContent& content, const QString& password,
                std::function<void(QFUserDeleteErrorCode)> completion)
{
    const qint64 userId = content.user.value_or(QFUser()).user_id.value_or(0);
    // As in userChange, this comes first so that the request is built with this session's token.
    QFLoginManagerCenter::shared().setUserContent(content);
    QFNetwork::shared().request(
        QFShareCenterApi::deleteUser(userId, password), [completion](const QFResult<QJsonObject>& reply) {
            // A successful reply has no error to take a code from, so the success status stands
            // for it. A status without a case of its own becomes unknown.
            const int status = reply ? QFNetwork::kSuccessStatus : reply.error().code;
            notify(completion, fromRawValue<QFUserDeleteErrorCode>(status).value_or(QFUserDeleteErrorCode::unknown));
        });
}

void uploadAvatar(const QUrl& fileUrl, const QString& userId, const QString& apiToken,
                  std::function<void(const Result<QString>&)> completion)
{
    Http::Request request{.method = Http::Method::Post,
                          .headers = {QFShareCenterApi::authorization(apiToken)},
                          .body = Http::Form{{"file", Http::File{fileUrl.toLocalFile()}}}};
    // An id that is no path segment leaves the request without an address, which fails it.
    if (const std::optional<QString> id = Http::pathSegment(userId))
        request.url = QFShareCenterApi::domainType().baseUrl() + "v1/api/users/" + *id + "/avatar";
    Http::Client::shared().send(std::move(request), [completion](const Http::Response& response) {
        notify(completion, avatarAddress(response));
    });
}

} // namespace QFShareLib
