#include "Platform/Sdk/SdkJournal.h"

#include "Platform/Core/Clock.h"
#include "Platform/Core/Folders.h"
#include "Platform/Core/Json.h"

#include <QDir>

#include <mutex>

namespace {

/// A journal that has grown to this size starts over.
constexpr qint64 kLargestSize = 8 << 20;

std::mutex journalMutex;

QString journalPath(const QString& sdk)
{
    const QString support = Folders::support();
    return support.isEmpty() || !QDir(support).mkpath("Sdk") ? QString() : support + "/Sdk/" + sdk + ".jsonl";
}

} // namespace

void SdkJournal::record(const QString& sdk, const QString& call, QJsonObject details)
{
    details["call"] = call;
    details["time"] = Clock::now().toString(Qt::ISODateWithMs);
    const std::lock_guard lock(journalMutex);
    QFile file(journalPath(sdk));
    if (file.open(file.size() < kLargestSize ? QIODevice::Append : QIODevice::WriteOnly))
        file.write(Json::serialize(details) + '\n');
}

void SdkJournal::recordUrl(const QString& sdk, const QString& call, const QUrl& url)
{
    record(sdk, call, {{"url", url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment)}});
}

QList<QJsonObject> SdkJournal::entries(const QString& sdk, const QString& call)
{
    const std::lock_guard lock(journalMutex);
    QList<QJsonObject> entries;
    for (const QByteArray& line : readFile(journalPath(sdk)).valueOr({}).split('\n')) {
        const std::optional<QJsonObject> entry = Json::parseObject(line);
        if (entry && (call.isEmpty() || entry->value("call") == call))
            entries << *entry;
    }
    return entries;
}
