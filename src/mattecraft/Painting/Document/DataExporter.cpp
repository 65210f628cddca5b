/*
 * Writes a canvas's finished strokes, its decals and the textures they show into a directory. The
 * constructor gathers them, `exportDocument` moves the work to the background, and
 * `exportDocumentBlocking` writes the info, the content and the textures in that order. The first
 * failure ends the export and is returned; files written before it stay, so another attempt needs
 * an empty directory again.
 */
#include "mattecraft/Painting/Document/DataExporter.h"

#include "Platform/Core/Background.h"
#include "mattecraft/Painting/Canvas.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// Shares of the whole, reported after each step. The textures divide what lies between 0.1 and 1.
constexpr double kProgressChecked = 0.01;
constexpr double kProgressInfo = 0.02;
constexpr double kProgressContent = 0.1;

// A texture's id becomes its file name, so one with a slash, or one that names a directory such as
// "..", would not end up as a file in the textures folder.
bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains(QChar::Null);
}

} // namespace

// Shares the elements with the canvas rather than copying them. A stroke still under way is not in
// `elements` and is left out. Strokes and decals go into separate lists, after which only `index`
// tells their order among each other.
DataExporter::DataExporter(const Canvas& canvas) : content{.size = canvas.size()}, textures(canvas.textures())
{
    for (const auto& element : canvas.data().elements) {
        if (auto strip = std::dynamic_pointer_cast<LineStrip>(element))
            content.lineStrips.push_back(std::move(strip));
        else if (auto decal = std::dynamic_pointer_cast<Decal>(element))
            content.decals.push_back(std::move(decal));
    }
}

void DataExporter::exportDocument(const QString& directory, const std::optional<QString>& identifier,
                                  DocumentProgress progress, DocumentCompletion completion) const
{
    // The job captures a copy of the exporter, so the caller may drop its own before the work is
    // done.
    runInBackground(
        qApp, [=, *this] { return exportDocumentBlocking(directory, identifier, progress); },
        [completion](const InkResult<>& result) { notify(completion, result); });
}

InkResult<> DataExporter::exportDocumentBlocking(const QString& directory, const std::optional<QString>& identifier,
                                                 const DocumentProgress& progress) const
{
    const InkResult<QStringList> entries = listInkDirectory(directory);
    if (!entries)
        return entries.error();
    // Any entry at all is refused, so a document never mixes with files that were there before.
    if (!entries->isEmpty())
        return InkError{InkError::Kind::directoryNotEmpty, directory};
    reportProgress(progress, kProgressChecked);

    const QDir document(directory);
    DocumentInfo info = DocumentInfo::make(identifier);
    info.lines = std::ssize(content.lineStrips);
    info.decals = std::ssize(content.decals);
    if (auto written = writeInkFile(document.filePath(DocumentEntry::kInfo), Json::toText(info)); !written)
        return written;
    reportProgress(progress, kProgressInfo);

    if (auto written = writeInkFile(document.filePath(DocumentEntry::kContent), content.toJson()); !written)
        return written;
    reportProgress(progress, kProgressContent);

    if (auto written = writeTextures(document.filePath(DocumentEntry::kTextures), progress); !written)
        return written;
    reportProgress(progress, 1);
    return Done{};
}

InkResult<> DataExporter::writeTextures(const QString& folder, const DocumentProgress& progress) const
{
    // A painting without decals gets no textures folder, even if the canvas holds textures.
    if (content.decals.empty())
        return Done{};
    // Even when it stays empty: the reader takes decals without the folder for damage.
    if (!QDir().mkpath(folder))
        return InkError{InkError::Kind::fileSystem, "Cannot make " + folder};

    // A copy to cut down, since the exporter itself is const here. Textures that no decal shows,
    // such as those used only by brushes, are not written. If nothing is left, the loop does not
    // run and its division by the size is never reached.
    InkTextures shown = textures;
    std::erase_if(shown, [this](const auto& texture) {
        return std::ranges::none_of(content.decals,
                                    [&](const auto& decal) { return decal->textureID == texture->id(); });
    });
    for (size_t i = 0; i < shown.size(); ++i) {
        const QString& id = shown[i]->id();
        if (!isPlainFileName(id))
            return InkError{InkError::Kind::fileSystem, QString("The texture id \"%1\" is no file name").arg(id)};
        const std::optional<QByteArray> png = shown[i]->makePNGData();
        if (!png)
            return InkError{InkError::Kind::coding, "Cannot encode the texture " + id};
        if (auto written = writeInkFile(folder + '/' + id, *png); !written)
            return written;
        // With 4 textures this reports 0.1, 0.325, 0.55 and 0.775. The caller reports 1 once all
        // is written.
        reportProgress(progress, std::lerp(kProgressContent, 1.0, double(i) / double(shown.size())));
    }
    return Done{};
}
