#include "Platform/Core/Folders.h"
#include "Platform/Core/Settings.h"
#include "QFCommonTools/QFCommonTools.h"

#include <QDir>

namespace QFCommonTools {

namespace {

QString decodedText(const QString& text)
{
    const QString key = Settings::text("log/key", "MockMockMockMock");
    QString result;
    for (const QString& piece : text.split("-----", Qt::SkipEmptyParts))
        result += aesDecrypt(piece, key).value_or(piece);
    return result;
}

bool decodeFile(const QString& path, const QString& outputPath)
{
    if (path.endsWith(".txt")) {
        const QByteArray content = readFile(path).valueOr({});
        if (const QString text = content.isValidUtf8() ? decodedText(content) : QString(); !text.isEmpty())
            return bool(writeFile(outputPath, text.toUtf8()));
    }
    return QFile::copy(path, outputPath);
}

/// Whether all of it arrived. `skipped` is the target itself, which may lie inside the source.
bool decodeFolder(const QDir& source, const QDir& target, const QString& skipped)
{
    if (!source.exists() || !source.isReadable() || !target.mkpath("."))
        return false;
    bool isComplete = true;
    for (const QFileInfo& item : source.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString outputPath = target.filePath(item.fileName());
        if (!item.isDir())
            isComplete &= decodeFile(item.filePath(), outputPath);
        else if (!item.isSymLink() && item.canonicalFilePath() != skipped)
            isComplete &= decodeFolder(item.filePath(), outputPath, skipped);
    }
    return isComplete;
}

} // namespace

void loadLogDecodeFile(const std::optional<QString>& source, const QString& toDirectory)
{
    const QString folder = source ? *source : logDirectoryPath();
    const QDir target(toDirectory + "/Log");
    if (folder.isEmpty() || toDirectory.isEmpty() || !QFileInfo(folder).isDir() || !target.mkpath("."))
        return;
    const bool isComplete = decodeFolder(folder, target, target.canonicalPath());
    const bool holdsTarget = (target.canonicalPath() + '/').startsWith(QDir(folder).canonicalPath() + '/');
    if (source && isComplete && !holdsTarget)
        deleteFile(folder);
}

} // namespace QFCommonTools
