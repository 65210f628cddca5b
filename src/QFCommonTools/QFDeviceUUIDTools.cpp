/*
 * Gives the device an identifier that lasts across launches, kept in both the keychain and the
 * user defaults. Keychain values are wrapped in a JSON object under "root", which save writes and
 * load unwraps.
 */
#include "Platform/Core/Json.h"
#include "Platform/Core/Keychain.h"
#include "Platform/Core/UserDefaults.h"
#include "QFCommonTools/DeviceFacts.h"

#include <QTextStream>
#include <QUuid>

namespace QFDeviceUUIDTools {

namespace {

constexpr char kDeviceUUIDKeyName[] = "key.device.uuid";

/// The keychain's copy wins, since it outlives the app's data.
QString findOrMakeIdentifier()
{
    QString uuid = QFCommKeychain::load(kDeviceUUIDKeyName).value_or("");
    if (!uuid.isEmpty())
        return uuid;
    uuid = UserDefaults::shared().text(kDeviceUUIDKeyName).value_or("");
    if (uuid.isEmpty()) {
        uuid = QUuid::createUuid().toString(QUuid::Id128);
        UserDefaults::shared().set(kDeviceUUIDKeyName, uuid);
    }
    // Also reached when the defaults supplied the value, which puts a lost keychain item back.
    QFCommKeychain::save(kDeviceUUIDKeyName, uuid);
    return uuid;
}

} // namespace

} // namespace QFDeviceUUIDTools

QString QFCommonTools::deviceUUID()
{
    // The static runs the lookup once per process. Normalising here also covers a stored value
    // that has hyphens or capitals.
    static const QString uuid = QFDeviceUUIDTools::findOrMakeIdentifier().remove('-').toLower();
    return uuid;
}

bool QFCommKeychain::save(const QString& service, const QJsonValue& data)
{
    const int status = Keychain::remove(service);
    QTextStream(stdout) << "status " << status << Qt::endl;
    return Keychain::save(service, data.isNull() ? QByteArray() : Json::serialize(QJsonObject{{"root", data}}));
}

std::optional<QString> QFCommKeychain::load(const QString& service)
{
    // A missing item becomes empty bytes, which are not valid JSON, so it ends like damaged data:
    // no value.
    const auto archive = Json::parseObject(Keychain::load(service).value_or(QByteArray()));
    return archive ? Json::decode<QString>(archive->value("root")) : std::nullopt;
}

void QFCommKeychain::deleteService(const QString& service)
{
    Keychain::remove(service);
}
