#pragma once

#include <QJsonObject>

#include <optional>

namespace QFCommonTools {

/// Posts a usage event with the common parameters, over which the caller's win. Any thread may call.
void putBehavior(const QString& name, const QJsonObject& paramsDict = {});

enum class ProductInitKey {
    appFirstLaunch,
    attributionRequest,
    attributionResponse,
    installationRequest,
    installationResponse
};
enum class LoginKey { cnLoginSuccess, cnLoginFail, overseasLoginSuccess, overseasLoginFail };
enum class ADKey { closeadpage_Leave, closeadpage_Skipads, backtopage_Leave, backtopage_Watch, backtopage_Close };

/// The event's name.
QString rawValue(ProductInitKey key);
QString rawValue(LoginKey key);
QString rawValue(ADKey key);

/// For the three enumerations above.
template <typename Key>
std::optional<Key> fromRawValue(const QString& name)
{
    for (int index = 0; !rawValue(Key(index)).isEmpty(); ++index) {
        if (rawValue(Key(index)) == name)
            return Key(index);
    }
    return std::nullopt;
}

} // namespace QFCommonTools
