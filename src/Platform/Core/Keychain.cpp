/*
 * Keeps secrets as base64 text in the desktop's secret service, or in a key-value file when the
 * service cannot take them. Blocking calls run on a thread of their own under a time limit, and
 * one probe decides for the whole run whether the service is used. Loading prefers the file, so a
 * save that reaches the service must also clear the file's copy.
 */
#include "Platform/Core/Keychain.h"

#include "Platform/Core/KeyValueStore.h"

#include <QFile>

#include <future>
#include <memory>

// GLib uses Qt's keyword as a member name.
#undef signals
#include <libsecret/secret.h>

namespace {

constexpr std::chrono::milliseconds kProbeTimeLimit(250);
constexpr std::chrono::milliseconds kCallTimeLimit(1000);
constexpr char kServiceName[] = "org.freedesktop.secrets";

// Items are found by the schema's name and their `name` attribute, so changing either puts stored
// secrets out of reach.
const SecretSchema kSchema = {
    "com.orvantalabs.mattecraft", SECRET_SCHEMA_NONE, {{"name", SECRET_SCHEMA_ATTRIBUTE_STRING}}};

template <typename T>
using Object = std::unique_ptr<T, decltype([](T* object) { g_object_unref(object); })>;
using Variant = std::unique_ptr<GVariant, decltype([](GVariant* variant) { g_variant_unref(variant); })>;

// At the limit the call is cancelled, not abandoned: `get` still waits for it to return. That
// keeps the cancellable, and whatever the call captured by reference, alive while the thread uses
// them.
template <typename Call>
auto within(std::chrono::milliseconds limit, Call call)
{
    const Object<GCancellable> cancellable(g_cancellable_new());
    auto result = std::async(std::launch::async, call, cancellable.get());
    if (result.wait_for(limit) == std::future_status::timeout)
        g_cancellable_cancel(cancellable.get());
    return result.get();
}

/// Asked first, since GLib would otherwise launch a bus of its own.
bool hasSessionBus()
{
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    return address.isEmpty() ? QFile::exists(qEnvironmentVariable("XDG_RUNTIME_DIR") + "/bus") : address != "disabled:";
}

/// Starting a service or unlocking it could take for ever, so this does neither.
bool isDefaultCollectionOpen(GCancellable* cancellable)
{
    const Object<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, cancellable, nullptr));
    if (!bus)
        return false;
    // GLib would otherwise end the process when the shared session bus closes.
    g_dbus_connection_set_exit_on_close(bus.get(), false);
    const Variant reply(g_dbus_connection_call_sync(
        bus.get(), kServiceName, "/org/freedesktop/secrets/aliases/default", "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", "org.freedesktop.Secret.Collection", "Locked"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, cancellable, nullptr));
    if (!reply)
        return false;
    // The reply is a tuple around a variant, `(v)`, so the flag is unwrapped twice.
    const Variant boxed(g_variant_get_child_value(reply.get(), 0));
    const Variant isLocked(g_variant_get_variant(boxed.get()));
    return g_variant_is_of_type(isLocked.get(), G_VARIANT_TYPE_BOOLEAN) && !g_variant_get_boolean(isLocked.get());
}

bool hasSecretService()
{
    // Probed once: a service that starts or is unlocked later is not noticed until the next run.
    static const bool isUsable = hasSessionBus() && within(kProbeTimeLimit, isDefaultCollectionOpen);
    return isUsable;
}

KeyValueStore& fallbackFile()
{
    return supportStore("Keychain");
}

} // namespace

std::optional<QByteArray> Keychain::load(const QString& name)
{
    // An item is in the file only if its latest save missed the service, so the file's copy is the newer one.
    if (const std::optional<QString> stored = fallbackFile().text(name))
        return QByteArray::fromBase64(stored->toLatin1());
    if (!hasSecretService())
        return std::nullopt;
    gchar* stored = within(kCallTimeLimit, [&](GCancellable* cancellable) {
        return secret_password_lookup_sync(&kSchema, cancellable, nullptr, "name", qUtf8Printable(name), nullptr);
    });
    // Null covers a missing item, a failure and a timeout alike.
    if (!stored)
        return std::nullopt;
    const QByteArray secret = QByteArray::fromBase64(stored);
    secret_password_free(stored);
    return secret;
}

bool Keychain::save(const QString& name, const QByteArray& secret)
{
    // Both stores hold text, while a secret may contain any bytes, zeros included.
    const QByteArray encoded = secret.toBase64();
    const auto store = [&](GCancellable* cancellable) {
        return secret_password_store_sync(&kSchema, SECRET_COLLECTION_DEFAULT, qUtf8Printable("Matte Craft: " + name),
                                          encoded.constData(), cancellable, nullptr, "name", qUtf8Printable(name),
                                          nullptr);
    };
    // If the file's old copy cannot be removed, the save counts as failed, since that copy would
    // win on the next run.
    if (hasSecretService() && within(kCallTimeLimit, store))
        return fallbackFile().remove(name);
    return fallbackFile().set(name, QString::fromLatin1(encoded));
}

// An older copy may remain in the service while the newer one is in the file. Both must go, or the
// next load would bring the older secret back.
int Keychain::remove(const QString& name)
{
    const bool wasInFile = fallbackFile().text(name).has_value();
    if (wasInFile && !fallbackFile().remove(name))
        return kNotAvailable;
    if (!hasSecretService())
        return wasInFile ? kSuccess : kItemNotFound;
    struct Outcome {
        bool isCleared = false;
        bool hasFailed = false;
    };
    const Outcome outcome = within(kCallTimeLimit, [&](GCancellable* cancellable) {
        GError* error = nullptr;
        const bool isCleared =
            secret_password_clear_sync(&kSchema, cancellable, &error, "name", qUtf8Printable(name), nullptr);
        // False from the clear can mean no match or a failure; only the error tells them apart.
        const Outcome result{isCleared, error != nullptr};
        g_clear_error(&error);
        return result;
    });
    if (outcome.hasFailed)
        return kNotAvailable;
    return wasInFile || outcome.isCleared ? kSuccess : kItemNotFound;
}
