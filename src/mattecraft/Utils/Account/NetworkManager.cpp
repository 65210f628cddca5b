#include "mattecraft/Utils/Account/NetworkManager.h"

#include "QFCommonTools/QFCommonTools.h"
#include "mattecraft/Utils/Account/UserCenter.h"

namespace {

constexpr int kUnauthorized = 401;

bool isVersionCheck(const Http::Request& request)
{
    return request.url.toString().contains(QString("client/updates/%1").arg(QFCommonTools::productID()));
}

} // namespace

void NetworkManager::adapt(Http::Request& request)
{
    const UserCenter& account = UserCenter::shared();
    request.setHeader("Authorization", "Bearer " + account.apiToken.value_or(account.guestToken.value_or("")).toUtf8());
}

void NetworkManager::retry(const Http::Response& response, int retryCount, RetryAnswer answer)
{
    QFCommonTools::logI((response.status != 0 ? response.description() : "nil") + " \n retry!!!!!!!!!!");
    m_isRetrying = !m_isRetrying && response.status == kUnauthorized && retryCount < m_retryLimit &&
                   !isVersionCheck(response.request);
    if (!m_isRetrying) {
        answer(std::nullopt);
        return;
    }
    UserCenter::shared().clearUserInfo([self = shared_from_this(), answer](bool hasToken) {
        self->m_isRetrying = false;
        answer(hasToken ? std::optional(0ms) : std::nullopt);
    });
}
