/*
 * Loads a painting document in two stages. Reading gathers content and textures into a separate
 * value without touching the canvas; installing then receives either that whole document or an
 * error, and changes the canvas only in the first case. The blocking call runs both stages on its
 * caller's thread, while the other reads in a background job and installs in that job's
 * continuation. Progress spans both stages and reaches 1 only when the elements are in place.
 */
#include "mattecraft/Painting/Document/DataImporter.h"

#include "Platform/Core/Background.h"
#include "Platform/Core/DeviceProfile.h"
#include "mattecraft/Painting/Canvas.h"

#include <QDir>

namespace {

// Marks reached after the info, the content and the listing of the textures. The texture files
// share the remaining 0.85.
constexpr double kProgressInfo = 0.02;
constexpr double kProgressContent = 0.1;
constexpr double kProgressListed = 0.15;

const InkError kDamaged{InkError::Kind::fileDamaged};

struct Document {
    CanvasContent content;
    InkTextures textures;
};

template <typename T>
InkResult<T> readJsonFile(const QString& path, std::optional<T> (*decode)(const QByteArray&))
{
    const InkResult<QByteArray> text = readInkFile(path);
    if (!text)
        return text.error();
    if (std::optional<T> value = decode(*text))
        return std::move(*value);
    return InkError{InkError::Kind::coding, "Cannot decode " + path};
}

bool hasAbsurdLine(const std::shared_ptr<LineStrip>& strip)
{
    const int scale = DeviceProfile::screenScale();
    return std::ranges::any_of(
        strip->lines(), [scale](const InkLine& line) { return line.stepCount(scale) > InkLine::kMaxPointCount; });
}

/// Adds to `textures` those of the folder that it lacks, up to the first failure.
bool readTextures(const QString& folder, InkTextures& textures, const DocumentProgress& progress)
{
    const InkResult<QStringList> ids = listInkDirectory(folder);
    if (!ids)
        return false;
    reportProgress(progress, kProgressListed);
    for (qsizetype i = 0; i < ids->size(); ++i) {
        const QString& id = ids->at(i);
        // A texture that the canvas already holds is neither read nor decoded again.
        if (std::ranges::find(textures, id, &InkTexture::id) == textures.end()) {
            const auto texture = InkTexture::fromData(readInkFile(folder + '/' + id).valueOr({}), id);
            if (!texture)
                return false;
            textures.push_back(*texture);
        }
        // With four files this reports 0.15, 0.3625, 0.575 and 0.7875; the final 1 is left to the
        // installing stage.
        reportProgress(progress, std::lerp(kProgressListed, 1.0, double(i) / double(ids->size())));
    }
    return true;
}

/// Touches no canvas, so any thread may run it.
InkResult<Document> read(const QDir& directory, InkTextures heldTextures, const DocumentProgress& progress)
{
    const auto info = readJsonFile(directory.filePath(DocumentEntry::kInfo), &Json::fromText<DocumentInfo>);
    if (!info)
        return info.error();
    if (!info->library)
        return kDamaged;
    reportProgress(progress, kProgressInfo);

    const auto content = readJsonFile(directory.filePath(DocumentEntry::kContent), &CanvasContent::fromJson);
    if (!content)
        return content.error();
    if (std::ranges::any_of(content->lineStrips, hasAbsurdLine))
        return kDamaged;
    reportProgress(progress, kProgressContent);

    Document document{*content, std::move(heldTextures)};
    // A missing or broken texture folder matters only if the info counts decals. Otherwise the
    // document is accepted with the textures gathered so far.
    if (!readTextures(directory.filePath(DocumentEntry::kTextures), document.textures, progress) && info->decals > 0)
        return kDamaged;
    return document;
}

InkResult<> install(const InkResult<Document>& document, Canvas& canvas, const DocumentProgress& progress)
{
    if (!document)
        return document.error();
    for (const auto& texture : document->textures)
        canvas.makeTexture(texture->texture(), texture->id());

    CanvasElements elements;
    for (const auto& strip : document->content.lineStrips) {
        // The file holds only the brush's name, so the brush itself is looked up here, and an
        // unknown name falls back to the default brush.
        const auto brush = canvas.findBrush(strip->brushName());
        strip->setBrush(brush ? brush : canvas.defaultBrush());
        elements.push_back(strip);
    }
    for (const auto& decal : document->content.decals) {
        decal->canvas = &canvas;
        elements.push_back(decal);
    }
    // Merges the two kinds by index: strips 0 and 2 with decal 1 become strip, decal, strip. On
    // equal indices strips stay below decals, as they were added first.
    std::ranges::stable_sort(elements, {}, &CanvasElement::index);
    canvas.data().elements = std::move(elements);

    reportProgress(progress, 1);
    postToMain(&canvas, [&canvas] { canvas.redraw(); });
    return Done{};
}

} // namespace

void DataImporter::importDocument(const QString& directory, Canvas& canvas, DocumentProgress progress,
                                  DocumentCompletion completion)
{
    // The list of textures is copied before the job starts, so the job needs no access to the
    // canvas.
    runInBackground(
        &canvas, [directory, held = canvas.textures(), progress] { return read(directory, held, progress); },
        [&canvas, progress, completion](const InkResult<Document>& document) {
            // Installing happens while the capture is set up; only the notice is posted, after the
            // last progress report and the redraw have been.
            postToMain([completion, result = install(document, canvas, progress)] { notify(completion, result); });
        });
}

InkResult<> DataImporter::importDocumentBlocking(const QString& directory, Canvas& canvas,
                                                 const DocumentProgress& progress)
{
    return install(read(directory, canvas.textures(), progress), canvas, progress);
}
