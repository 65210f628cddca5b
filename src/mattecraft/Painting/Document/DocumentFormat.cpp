/*
 * Translates between the engine's elements and the JSON of a document's entries. Plain stored
 * records stand between the two: `store` fills them from strips and decals for `toJson`, and
 * `fromJson` decodes them and lets `restore` build new elements. Restored strips carry only a
 * brush name and restored decals only a texture id, so whoever takes the content must connect them
 * to a canvas. The info record and the posting of progress to the main loop are here too.
 */
#include "mattecraft/Painting/Document/DocumentFormat.h"

#include "Platform/Core/InfoList.h"
#include "Platform/Core/MainQueue.h"
#include "mattecraft/Painting/Canvas.h"

#include <cmath>

namespace {

using Pair = std::vector<qint64>;

// Truncates towards zero: 12.37 points become 123 tenths and return as 12.3. Converting a NaN or
// an out-of-range double to an integer is undefined, so NaN becomes 0 and the rest is clamped
// first. Within the limit a double still holds every whole number exactly.
qint64 toTenths(double length)
{
    constexpr double kLimit = 1e15;
    return std::isnan(length) ? 0 : qint64(std::clamp(length * kTenthsPerPoint, -kLimit, kLimit));
}

double fromTenths(qint64 tenths)
{
    return double(tenths) / kTenthsPerPoint;
}

Pair toPair(QPointF point)
{
    return {toTenths(point.x()), toTenths(point.y())};
}

// Takes the first and last numbers whatever the count, so [50] gives (5, 5), [10, 20, 30] gives
// (1, 3), and an empty list gives the origin.
QPointF fromPair(const Pair& pair)
{
    return pair.empty() ? QPointF() : QPointF(fromTenths(pair.front()), fromTenths(pair.back()));
}

// The records as they lie in the file. A field of raw JSON is one whose wrong kind is forgiven.

struct StoredLine {
    Pair begin;
    Pair end;
    qint64 size = 0;
    qint64 step = 0;
    std::optional<QJsonValue> color;

    MC_JSON_FIELDS(begin, end, size, step, color)
};

struct StoredStrip {
    qint64 index = 0;
    /// A text, or null for the default brush.
    QJsonValue brush;
    std::vector<StoredLine> lines;
    QString color;

    MC_JSON_FIELDS(index, brush, lines, color)
};

struct StoredDecal {
    qint64 index = 0;
    Pair center;
    Pair size;
    QString texture;
    std::optional<QJsonValue> angle;

    MC_JSON_FIELDS(index, center, size, texture, angle)
};

struct StoredContent {
    std::optional<std::vector<double>> size;
    std::vector<StoredStrip> lineStrips;
    std::vector<StoredDecal> decals;

    MC_JSON_FIELDS(size, lineStrips, decals)
};

// A strip without a brush name keeps the record's default JSON null, which `fromJson` accepts as
// the default brush.
StoredStrip store(const LineStrip& strip)
{
    StoredStrip stored{.index = strip.index, .color = strip.color().toHex()};
    if (strip.brushName())
        stored.brush = *strip.brushName();
    for (const InkLine& line : strip.lines()) {
        stored.lines.push_back(
            {toPair(line.begin), toPair(line.end), toTenths(line.pointSize), toTenths(line.pointStep)});
        // Only a line with a colour of its own gets the field.
        if (line.color)
            stored.lines.back().color = line.color->toHex();
    }
    return stored;
}

// The angle is stored as it is, not in tenths.
StoredDecal store(const Decal& decal)
{
    return {decal.index, toPair(decal.center), toPair({decal.size.width(), decal.size.height()}), decal.textureID,
            decal.angle};
}

std::shared_ptr<LineStrip> restore(const StoredStrip& stored)
{
    InkLines lines;
    for (const StoredLine& line : stored.lines) {
        lines.push_back({fromPair(line.begin), fromPair(line.end), fromTenths(line.size), fromTenths(line.step)});
        // A colour that is not a text is passed over, and the line is left without one.
        if (line.color && line.color->isString())
            lines.back().color = InkColor::fromHex(line.color->toString());
    }
    const auto brushName = stored.brush.isString() ? std::optional(stored.brush.toString()) : std::nullopt;
    auto strip = std::make_shared<LineStrip>(std::move(lines), InkColor::fromHex(stored.color), brushName);
    strip->index = stored.index;
    return strip;
}

std::shared_ptr<Decal> restore(const StoredDecal& stored)
{
    auto decal = std::make_shared<Decal>();
    const QPointF size = fromPair(stored.size);
    decal->index = stored.index;
    decal->center = fromPair(stored.center);
    decal->size = {size.x(), size.y()};
    decal->textureID = stored.texture;
    // Without a numeric angle the decal keeps its initial one.
    if (stored.angle && stored.angle->isDouble())
        decal->angle = stored.angle->toDouble();
    return decal;
}

} // namespace

InkResult<BundleInfo> readBundleInfo(const QJsonObject& infoList)
{
    if (infoList.isEmpty())
        return InkError{InkError::Kind::fileNotExists, "Info.plist"};
    // Qt leaves undefined values out of an object, so a key that the list lacks is absent from the
    // record too, and decoding can refuse it.
    const QJsonObject record{{"name", infoList["CFBundleName"]},
                             {"version", infoList["CFBundleShortVersionString"]},
                             {"identifier", infoList["CFBundleIdentifier"]}};
    if (const auto info = Json::decode<BundleInfo>(record))
        return *info;
    return InkError{InkError::Kind::coding, "The information list lacks the name, version or identifier"};
}

// Without a readable information list the version stays "unknown" and `app` and `library` stay
// empty; the importer refuses an info without `library`. The counts are left at 0 for the caller
// to fill in.
DocumentInfo DocumentInfo::make(const std::optional<QString>& identifier)
{
    DocumentInfo info{.identifier = identifier ? *identifier : newInkIdentifier(), .version = "unknown"};
    if (const auto bundle = readBundleInfo(InfoList::all())) {
        info.version = bundle->version;
        info.app = info.library = *bundle;
    }
    return info;
}

const DocumentInfo& DocumentInfo::defaultInfo()
{
    // Made once, on first use, so its identifier stays the same for the whole run.
    static const DocumentInfo info = make();
    return info;
}

std::optional<CanvasContent> CanvasContent::fromJson(const QByteArray& text)
{
    const auto stored = Json::fromText<StoredContent>(text);
    if (!stored)
        return std::nullopt;
    CanvasContent content;
    // The size is in plain points, not tenths. A list of any other length leaves it unset.
    if (stored->size && stored->size->size() == 2)
        content.size = QSizeF(stored->size->front(), stored->size->back());
    for (const StoredStrip& strip : stored->lineStrips) {
        // A brush of another kind, such as a number, refuses the whole content; `restore` alone
        // would quietly take it for the default brush.
        if (!strip.brush.isString() && !strip.brush.isNull())
            return std::nullopt;
        content.lineStrips.push_back(restore(strip));
    }
    for (const StoredDecal& decal : stored->decals)
        content.decals.push_back(restore(decal));
    return content;
}

QByteArray CanvasContent::toJson() const
{
    StoredContent stored;
    if (size)
        stored.size = {size->width(), size->height()};
    for (const auto& strip : lineStrips)
        stored.lineStrips.push_back(store(*strip));
    for (const auto& decal : decals)
        stored.decals.push_back(store(*decal));
    return Json::toText(std::move(stored));
}

void reportProgress(const DocumentProgress& progress, double fraction)
{
    // The posted job holds its own copy of the callback, so the caller's may go before it runs. An
    // empty callback posts nothing.
    if (progress)
        postToMain([progress, fraction] { progress(fraction); });
}
