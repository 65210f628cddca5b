#pragma once

#include <QStringList>
#include <QUrl>

#include <optional>

/// The one INI file with hosts, keys, app ids and the device profile: `$MATTECRAFT_SETTINGS`, else
/// "mattecraft/settings.ini" in the XDG config folder. A name is "section/key". Any thread may read.
/// A missing required value or a bad one is reported once, by name.
namespace Settings {

QString filePath();

std::optional<QString> find(const QString& name);
QString text(const QString& name, const QString& fallback = {});
/// Empty, and reported, when it is not set.
QString required(const QString& name);
/// A required http or https address.
QUrl url(const QString& name);
/// Comma-separated texts.
QStringList list(const QString& name);
int integer(const QString& name, int fallback);
bool flag(const QString& name, bool fallback);
/// One of `choices`; the first is the default.
QString choice(const QString& name, const QStringList& choices);

/// Overrides a value for this process. The file stays as it is.
void set(const QString& name, const QString& value);
/// Lays another file's values over the current ones.
void load(const QString& path);

} // namespace Settings
