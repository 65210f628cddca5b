#include "mattecraft/Utils/Api/UserCenterApi.h"

#include "QFCommonTools/QFCommonTools.h"

namespace UserCenterApi {
namespace {

constexpr int kTouristLoginType = 27;
constexpr int kPhonePlatform = 4;

QFApiProtocol endpoint(Http::Method method, const QString& path, const QJsonObject& parameters = {})
{
    return {QFBaseDomainType::common(QFCommonDomainType::user),
            {path, method, parameters},
            {{"language", QFCommonTools::languageCode()},
             {"product_id", QFCommonTools::productID()},
             {"device_hash", QFCommonTools::deviceUUID()}}};
}

QString pathOfUser(const QString& userId)
{
    return "v1/api/users/" + Http::pathSegment(userId).value_or("");
}

} // namespace

QFApiProtocol getUserInfo(const QString& userId)
{
    return endpoint(Http::Method::Get, pathOfUser(userId));
}

QFApiProtocol deleteUser(const QString& userId, const QString& password)
{
    return endpoint(Http::Method::Delete, pathOfUser(userId), {{"password", password}});
}

QFApiProtocol signInWithTourist()
{
    return endpoint(Http::Method::Post, "v1/api/login",
                    {{"type", kTouristLoginType},
                     {"os_name", QFCommonTools::deviceName()},
                     {"platform", kPhonePlatform},
                     {"os_version", QFCommonTools::systemVersion()}});
}

} // namespace UserCenterApi
