#pragma once

#include "Platform/Core/Json.h"
#include "mattecraft/Painting/CanvasElement.h"
#include "mattecraft/Painting/InkError.h"

#include <functional>

/// A painting document is a directory with these entries.
namespace DocumentEntry {

/// The JSON of a `DocumentInfo`.
constexpr char kInfo[] = "info";
/// The JSON of a `CanvasContent`.
constexpr char kContent[] = "content";
/// A folder of PNG files, each named by its texture's id. Only documents with decals have one.
constexpr char kTextures[] = "textures";

} // namespace DocumentEntry

struct BundleInfo {
    QString name;
    QString version;
    QString identifier;

    MC_JSON_FIELDS(name, version, identifier)
};

/// From an information list such as `InfoList::all()`.
InkResult<BundleInfo> readBundleInfo(const QJsonObject& infoList);

struct DocumentInfo {
    /// Describes this program. Without an identifier it gets a new UUID.
    static DocumentInfo make(const std::optional<QString>& identifier = {});
    static const DocumentInfo& defaultInfo();

    std::optional<QString> identifier;
    QString version;
    std::optional<BundleInfo> app;
    /// A document without it counts as damaged.
    std::optional<BundleInfo> library;
    /// The number of line strips.
    qint64 lines = 0;
    qint64 decals = 0;
    /// Always 0.
    qint64 textures = 0;

    MC_JSON_FIELDS(identifier, version, app, library, lines, decals, textures)
};

/// The elements, sorted by kind; their indices tell the order between the kinds. Lengths are stored in truncated
/// tenths of a point. A decal's render type is not stored, so every decal comes back as a normal one.
struct CanvasContent {
    static std::optional<CanvasContent> fromJson(const QByteArray& text);
    QByteArray toJson() const;

    std::optional<QSizeF> size;
    std::vector<std::shared_ptr<LineStrip>> lineStrips;
    std::vector<std::shared_ptr<Decal>> decals;
};

/// Told a fraction from 0 to 1, always on a later turn of the main loop.
using DocumentProgress = std::function<void(double)>;
using DocumentCompletion = std::function<void(const InkResult<>&)>;

/// Any thread may report.
void reportProgress(const DocumentProgress& progress, double fraction);
