/*
 * Keeps all settings as texts in one table, filled from the INI file on first use and guarded by a
 * mutex. The typed readers get their text through `find`, check it, and fall back to a default or
 * an empty value when it does not fit. Problems go to `report`, which warns once for each name.
 * Overrides and further files change only the table.
 */
#include "Platform/Core/Settings.h"

#include "Platform/Core/Folders.h"

#include <QSet>
#include <QSettings>
#include <QStandardPaths>

#include <mutex>

namespace {

using Values = QHash<QString, QString>;

Values parse(const QString& path)
{
    Values values;
    const QSettings file(path, QSettings::IniFormat);
    // QSettings splits an unquoted value at its commas, so the parts are joined again: a,b comes
    // back as "a,b", which `list` can split.
    for (const QString& name : file.allKeys())
        values[name] = file.value(name).toStringList().join(',');
    // One format error discards every value of the file, including those that were read.
    if (file.status() == QSettings::FormatError) {
        setDamagedFileAside(path);
        return {};
    }
    return values;
}

struct Store {
    std::mutex mutex;
    Values values = parse(Settings::filePath());
    QSet<QString> reported;
};

Store& store()
{
    static Store store;
    return store;
}

// Takes the lock itself, and the mutex is not recursive, so a caller must not hold it. The readers
// don't: `find` has released it when it returns.
void report(const QString& name, const QString& problem)
{
    const std::lock_guard lock(store().mutex);
    if (store().reported.contains(name))
        return;
    store().reported.insert(name);
    qWarning("The setting %s %s (%s)", qUtf8Printable(name), qUtf8Printable(problem),
             qUtf8Printable(Settings::filePath()));
}

} // namespace

QString Settings::filePath()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return qEnvironmentVariable("MATTECRAFT_SETTINGS", config + "/mattecraft/settings.ini");
}

std::optional<QString> Settings::find(const QString& name)
{
    const std::lock_guard lock(store().mutex);
    const auto found = store().values.constFind(name);
    // The value is copied while the lock is held, since `set` or `load` may change the table right
    // after.
    return found == store().values.cend() ? std::nullopt : std::optional(*found);
}

QString Settings::text(const QString& name, const QString& fallback)
{
    return find(name).value_or(fallback);
}

QString Settings::required(const QString& name)
{
    const QString value = text(name);
    if (value.isEmpty())
        report(name, "is missing");
    return value;
}

QUrl Settings::url(const QString& name)
{
    const QUrl url(required(name), QUrl::StrictMode);
    if (url.isValid() && !url.host().isEmpty() && (url.scheme() == "https" || url.scheme() == "http"))
        return url;
    // For a missing value, `required` has already reported the name, so this adds no second
    // warning.
    report(name, "is not a web address");
    return {};
}

QStringList Settings::list(const QString& name)
{
    return text(name).split(',', Qt::SkipEmptyParts);
}

int Settings::integer(const QString& name, int fallback)
{
    bool isNumber = false;
    // The fallback goes in as text, so a missing setting passes as a number without a warning,
    // while "12px" is reported and gives the fallback.
    const int value = text(name, QString::number(fallback)).toInt(&isNumber);
    if (!isNumber)
        report(name, "is not a whole number");
    return isNumber ? value : fallback;
}

bool Settings::flag(const QString& name, bool fallback)
{
    // `choice` returns the first entry for a missing or bad value, so the fallback has to lead the
    // list.
    return choice(name, fallback ? QStringList{"true", "false"} : QStringList{"false", "true"}) == "true";
}

QString Settings::choice(const QString& name, const QStringList& choices)
{
    // `choices` must not be empty.
    const QString value = text(name, choices.first());
    if (choices.contains(value))
        return value;
    report(name, "must be one of: " + choices.join(", "));
    return choices.first();
}

void Settings::set(const QString& name, const QString& value)
{
    const std::lock_guard lock(store().mutex);
    store().values[name] = value;
}

void Settings::load(const QString& path)
{
    // Parsed before locking, so other threads can go on reading meanwhile. A damaged file yields
    // no values and changes nothing.
    const Values values = parse(path);
    const std::lock_guard lock(store().mutex);
    store().values.insert(values);
}
