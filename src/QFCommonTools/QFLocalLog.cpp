/*
 * Appends time-stamped entries to text files named after the day, with separate files for network
 * and crash entries. The short log functions pass through writeLog, which masks secrets, picks the
 * file by type and sets the files up if nobody has yet.
 */
#include "QFLocalLog.h"

#include "QFCommonTools/QFCommonTools.h"

#include <QFile>
#include <QRegularExpression>

#include <array>
#include <mutex>

namespace QFCommonTools {

namespace {

struct LogFiles {
    QString localFilePath;
    QString netLocalFilePath;
    QString crashFilePath;

    const QString& pathOf(QFLogType type) const
    {
        return type == QFLogType::net ? netLocalFilePath : type == QFLogType::crash ? crashFilePath : localFilePath;
    }
};

// Recursive because one thread takes it repeatedly: writeLog may call initLog, whose device header
// goes through writeLog again. A plain mutex would deadlock there.
std::recursive_mutex logMutex;
std::optional<LogFiles> logFiles;

QString makeDayFile(const QString& folder)
{
    creartDirection(folder);
    const QString path = folder + '/' + currentTimeToString("yyyy-MM-dd") + ".txt";
    creartFile(path);
    return path;
}

void logDevic()
{
    logI("DeviceName: " + deviceName() + " DeviceUUID: " + deviceUUID() + " DeviceModel:  " + deviceModel() +
         " SystemVersion: " + systemVersion() + " LanguageCode: " + languageCode() + " RegionCode: " + regionCode() +
         " PhoneType: " + phoneType() + " AppVersion: " + appVersion());
}

} // namespace

void QFLocalLog::initLog()
{
    const std::lock_guard lock(logMutex);
    const QString folder = logDirectoryPath();
    // With no folder the optional still holds a value, with empty paths. writeLog then drops its
    // entries instead of initialising again each time.
    logFiles = folder.isEmpty()
                   ? LogFiles()
                   : LogFiles{makeDayFile(folder), makeDayFile(folder + "/NetLog"), makeDayFile(folder + "/CrashLog")};
    // Must follow the assignment above: with logFiles still unset, writeLog would call initLog
    // again without end.
    logDevic();
}

void QFLocalLog::writeLog(const QString& contents, QFLogType type)
{
    // Indexed by the enum's value, so the order must follow QFLogType: crash is 4 and gives
    // "CRASH-".
    static constexpr std::array kTags{"INFO-", "WARNING-", "ERROR-", "EXCEPTION-", "CRASH-", "Net-"};
    const QString entry = "\n[" + currentTimeToString("yyyy-MM-dd HH:mm:ss:sss") + "] " + kTags.at(size_t(type)) + ' ' +
                          maskSecrets(contents);

    const std::lock_guard lock(logMutex);
    if (!logFiles)
        initLog();
    QFile file(logFiles->pathOf(type));
    // ExistingOnly means that a file deleted after initLog is not made anew; its entries are
    // dropped.
    if (!file.fileName().isEmpty() && file.open(QIODevice::Append | QIODevice::ExistingOnly))
        file.write(entry.toUtf8());
}

void logI(const QString& message)
{
    // Together with the line feed that writeLog puts in front, this leaves an empty line between
    // entries.
    QFLocalLog::writeLog(message + '\n', QFLogType::info);
}

void logE(const QString& message)
{
    QFLocalLog::writeLog(message + '\n', QFLogType::error);
}

void logNet(const QString& message)
{
    QFLocalLog::writeLog(message + '\n', QFLogType::net);
}

void logCrash(const QString& message)
{
    QFLocalLog::writeLog(message + '\n', QFLogType::crash);
}

QString maskSecrets(const QString& text)
{
    // The device's hash, or identifier, is all that a guest logs in with.
    static const QString secret = R"(\w*(?:[pP]assword(?:_confirm)?|captcha|[tT]oken|_secret|hash|UUID))";
    // A quoted text, escaped quotes included. The possessive quantifiers keep the engine from
    // backtracking through a long text that has no closing quote.
    static const QString quoted = R"("(?:[^"\\]++|\\.)*+")";
    // The first group of each is kept. A "code" counts only as a text or in a query; elsewhere it is an error's.
    static const std::array forms{
        QRegularExpression(QString(R"re(("(?:%1|code)"\s*:\s*)%2)re").arg(secret, quoted)),
        QRegularExpression(QString(R"re(("%1"\s*:\s*)-?\d+)re").arg(secret)),
        QRegularExpression(QString(R"re((\\"(?:%1|code)\\"\s*:\s*)\\".*?(?<!\\)\\")re").arg(secret)),
        QRegularExpression(QString(R"re((\b%1 *[=:：] *)(?:%2|[^&\s]+))re").arg(secret, quoted)),
        QRegularExpression(R"re(([?&]code=|\bBearer )[^&\s]+)re")};

    // Each form works on the result of the one before. For example, "token": "abc" becomes
    // "token": ***, and ?code=12&x=1 becomes ?code=***&x=1.
    QString masked = text;
    for (const QRegularExpression& form : forms)
        masked.replace(form, R"(\1***)");
    return masked;
}

QString logDirectoryPath()
{
    return documentAppPathDirector("Log");
}

} // namespace QFCommonTools
