/*
 * Decides where template packages lie on the device, reads unpacked ones and cleans up. Archives
 * keep the file name from their address, while unpacked folders are named by a hash of the
 * template's id. The clean-up relies on that difference to tell them apart.
 */
#include "mattecraft/Sections/Main/Template/Packages/QFFileTools.h"

#include "Platform/Core/Console.h"
#include "Platform/Core/Crypto.h"
#include "Platform/Core/Folders.h"

#include <QDir>
#include <QJsonDocument>
#include <QUrl>

namespace {

bool liesInside(const QString& path, const QString& folder)
{
    // Cleaning resolves ".." before the comparison. The added slashes make it compare whole folder
    // names: "/a/bc" does not lie inside "/a/b", though its text begins the same way.
    return (QDir::cleanPath(path) + '/').startsWith(QDir::cleanPath(folder) + '/');
}

std::optional<QFCubicPhotoModel> readDescription(const QString& path)
{
    const Result<QByteArray> text = readFile(path);
    if (!text)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*text, &error);
    if (error.error != QJsonParseError::NoError)
        printLine("json error: " + error.errorString());
    // After a parse error the document is null and so not an object, which leads to nothing here.
    return document.isObject() ? Json::decodeLeniently<QFCubicPhotoModel>(document.object()) : std::nullopt;
}

/// Stops at the first entry that cannot be removed, and says why on the console.
void removeEntries(const QString& folder, const std::function<bool(const QString& name)>& isStale)
{
    // An empty path would mean the working directory.
    if (folder.isEmpty())
        return printLine("There is no folder to clean");
    if (const QFileInfo info(folder); !info.isDir() || !info.isReadable())
        return printLine("Could not list " + folder);
    // `System` brings in broken links too. Hidden entries are not listed, so they stay.
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (!isStale(entry.fileName()))
            continue;
        // A link to a folder counts as a file: the link goes, and what it points to is left alone.
        const bool isFolder = entry.isDir() && !entry.isSymLink();
        if (!(isFolder ? QDir(entry.filePath()).removeRecursively() : QFile::remove(entry.filePath())))
            return printLine("Could not remove " + entry.filePath());
    }
}

} // namespace

std::optional<TemplatePaths> localPaths(const QFMaterialModel& model)
{
    // Only the address's path is used, so a query does not get into the name: "/a/b.zip?v=2" gives
    // "b.zip". A path that ends in a slash gives an empty name, refused below.
    const QString name = QUrl(model.template_url.value_or("")).path().section('/', -1);
    const QString cache = QFFileTools::packagesFolder();
    if (name.isEmpty() || name == "." || name == ".." || name.contains(QChar::Null) || cache.isEmpty())
        return std::nullopt;
    return TemplatePaths{cache + '/' + Crypto::md5Hex(QByteArray::number(model.id.value_or(0))), cache + '/' + name};
}

QString QFFileTools::packagesFolder()
{
    const QString documents = Folders::documents();
    return documents.isEmpty() ? QString() : documents + "/templates/cubic";
}

std::optional<QStringList> QFFileTools::contentsOfDirectory(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isReadable())
        return std::nullopt;
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

std::optional<QFCubicPhotoModel> QFFileTools::loadCubicPhotoModel(const QString& folder)
{
    const std::optional<QStringList> names = contentsOfDirectory(folder);
    if (!names)
        return std::nullopt;
    const auto description = std::ranges::find_if(*names, [](const QString& name) { return name.endsWith(".json"); });
    // Without a description the package is taken to be a single picture, the last name in the
    // listing.
    if (description == names->end())
        return QFCubicPhotoModel{.backimagePath = folder + '/' + names->value(names->size() - 1)};

    std::optional<QFCubicPhotoModel> model = readDescription(folder + '/' + *description);
    if (!model)
        return std::nullopt;
    model->hasTemplate = true;
    if (!model->layers)
        return model;
    for (QFLayer& layer : *model->layers) {
        if (!layer.path)
            continue;
        // The full path is built first and then checked. A layer at "../x.png" ends up beside the
        // folder, and the whole package is refused, not just that layer.
        layer.path->prepend(folder + '/');
        if (!liesInside(*layer.path, folder))
            return std::nullopt;
    }
    return model;
}

void QFFileTools::clearCachedFiles()
{
    removeEntries(Folders::caches(), [](const QString& name) { return name.contains("temp"); });
    // An unpacked folder's name has only hexadecimal digits, so it can never contain "zip" and is
    // removed. An archive survives only if its name contains it.
    removeEntries(packagesFolder(), [](const QString& name) { return !name.contains("zip"); });
}
