/*
 * Renders a fixed list of designs from SVG artwork into JPEG thumbnails and zip packages, and
 * keeps the results in memory. Both go through `drawLayers`, which gives the background first,
 * then the cut-outs, then the foreground if there is one: a thumbnail paints them over each other,
 * while a package stores each as a picture of its own. What has been drawn lies in one `Drawn` for
 * each design, found by the design's id and guarded by its own mutex, so different designs can be
 * drawn at the same time.
 */
#include "LocalService/Templates/Designs.h"

#include "Platform/Core/Folders.h"
#include "Platform/Core/ImageCodec.h"
#include "Platform/Core/Json.h"
#include "Platform/Core/Zip.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <mutex>

namespace LocalService {

namespace {

// Pixels to one unit of the artwork.
constexpr double kThumbnailScale = 1.2;
constexpr double kPackageScale = 4;

constexpr double kJpegQuality = 0.92;

// These go on from 1, so products are 2 and scenes 3. The same numbers stand in `designCategories`
// and in each design's `categoryId`, which ties the two lists together.
enum CategoryId { portraits = 1, products, scenes };

// One picture and where its top left corner lies on the page, in pixels at the scale it was drawn
// in. Layers of different scales do not fit together.
struct Layer {
    QString type;
    QPoint position;
    QImage picture;
};

QString artworkPath(const QString& name)
{
    return ":/artwork/" + name + ".svg";
}

/// Draws one group of the artwork at `target`, and keeps the pixels of `frame`.
Layer drawLayer(const QString& type, QSvgRenderer& artwork, const QString& group, const QRectF& target,
                const QRect& frame)
{
    QImage picture(frame.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before the group is drawn over it.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // The target is in page pixels and the picture starts at the frame's corner: with both at
    // (160, 496), the group is drawn at (0, 0).
    artwork.render(&painter, group, target.translated(-frame.topLeft()));
    painter.end();
    return {type, frame.topLeft(), picture};
}

/// Bottom first.
QList<Layer> drawLayers(const Design& design, double scale)
{
    const QTransform toPixels = QTransform::fromScale(scale, scale);
    QSvgRenderer artwork(artworkPath(design.name));
    const QRect page = toPixels.mapRect(artwork.viewBoxF()).toRect();
    const auto boundsOf = [&](const QString& group) { return toPixels.mapRect(artwork.boundsOnElement(group)); };

    QList<Layer> layers{drawLayer("background", artwork, "background", boundsOf("background"), page)};
    QSvgRenderer figures(artworkPath("figures"));
    for (const DesignSlot& slot : design.cutouts) {
        // At the package's scale of 4, a slot at (40, 124) of 220 by 276 units becomes a picture
        // of 880 by 1104 pixels at (160, 496).
        const QRectF frame = toPixels.mapRect(slot.frame);
        layers << drawLayer("cutout", figures, slot.figure, frame, frame.toRect());
    }
    if (artwork.elementExists("foreground")) {
        const QRectF bounds = boundsOf("foreground");
        // Rounded outwards, so that no partly covered edge pixel is lost, then cut to the page, so
        // that the layer never reaches beyond the background.
        layers << drawLayer("foreground", artwork, "foreground", bounds, bounds.toAlignedRect() & page);
    }
    return layers;
}

QMap<QString, QByteArray> packageFiles(const Design& design)
{
    const QList<Layer> layers = drawLayers(design, kPackageScale);
    QMap<QString, QByteArray> files;
    QJsonArray entries;
    for (const Layer& layer : layers) {
        const bool isOpaque = layer.type == "background";
        // The number is the layer's index, taken before its entry is added, so two cut-outs do not
        // share a name: background0.jpg, cutout1.png, cutout2.png. Only the background may be a
        // JPEG, which has no transparency.
        const QString path = layer.type + QString::number(entries.size()) + (isOpaque ? ".jpg" : ".png");
        files[path] =
            isOpaque ? ImageCodec::encodeJpeg(layer.picture, kJpegQuality) : ImageCodec::encodePng(layer.picture);
        entries << QJsonObject{{"type", layer.type},
                               {"path", path},
                               {"position", QJsonArray{layer.position.x(), layer.position.y()}},
                               {"width", layer.picture.width()},
                               {"height", layer.picture.height()}};
    }
    if (!design.cutouts.isEmpty()) {
        // The app knows a template by its titles, for instance one of a couple, whose people are swapped by hand.
        const QJsonObject titles{{"en", design.title.en}, {"zh", design.title.zh}};
        files["template.json"] = Json::serialize(
            QJsonObject{{"version", "1"}, {"languages", QJsonObject{{"title", titles}}}, {"layers", entries}});
    }
    return files;
}

QByteArray drawThumbnail(const Design& design)
{
    QList<Layer> layers = drawLayers(design, kThumbnailScale);
    // The background covers the whole page, so it serves as the canvas; the rest are painted over
    // it in list order.
    QImage picture = layers.takeFirst().picture;
    QPainter painter(&picture);
    for (const Layer& layer : layers)
        painter.drawImage(layer.position, layer.picture);
    painter.end();
    return ImageCodec::encodeJpeg(picture, kJpegQuality);
}

Result<QByteArray> drawPackage(const Design& design)
{
    // The folder and all in it are deleted when this goes out of scope, on failure too. The result
    // is therefore read into memory before the return.
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        return Error{scratch.errorString()};
    const QMap<QString, QByteArray> files = packageFiles(design);
    for (auto file = files.begin(); file != files.end(); ++file) {
        if (const Result<> written = writeFile(scratch.filePath("files/" + file.key()), file.value()); !written)
            return written.error();
    }
    // The archive is written beside "files", not inside it, so that it does not become part of
    // what it packs.
    if (const Result<> zipped = Zip::archiveFolder(scratch.filePath("files"), scratch.filePath("package.zip")); !zipped)
        return zipped.error();
    return readFile(scratch.filePath("package.zip"));
}

// Atomic because each design has a mutex of its own, so two designs may be counted at the same
// moment.
std::atomic<int> drawings = 0;

/// What has been drawn of one design. A failure is not kept, so that it is tried again.
struct Drawn {
    std::mutex mutex;
    std::optional<QByteArray> thumbnail;
    std::optional<QByteArray> package;
};

// Gives the one entry that all copies of a design share, by the place of its id in `designs()`.
// The id must be in that list, and no two designs may have the same. The array is made on the
// first call and never resized, as a mutex cannot be moved and callers hold references into it.
Drawn& drawnOf(const Design& design)
{
    static const auto drawn = std::make_unique<Drawn[]>(size_t(designs().size()));
    const auto kept = std::ranges::find(designs(), design.id, &Design::id);
    Q_ASSERT(kept != designs().end());
    return drawn[size_t(kept - designs().begin())];
}

} // namespace

int drawingsMade()
{
    return drawings;
}

QSize Design::thumbnailSize() const
{
    // Reads only the size of the artwork and draws nothing: a view box of 300 by 400 units gives
    // 360 by 480 pixels.
    return (QSvgRenderer(artworkPath(name)).viewBoxF().size() * kThumbnailScale).toSize();
}

QByteArray Design::thumbnail() const
{
    Drawn& drawn = drawnOf(*this);
    // Held while drawing, so that a second caller waits and then finds the bytes kept. The package
    // shares this mutex, so one design's thumbnail and package are not drawn at once.
    const std::lock_guard lock(drawn.mutex);
    if (!drawn.thumbnail) {
        ++drawings;
        drawn.thumbnail = drawThumbnail(*this);
    }
    return *drawn.thumbnail;
}

Result<QByteArray> Design::package() const
{
    Drawn& drawn = drawnOf(*this);
    const std::lock_guard lock(drawn.mutex);
    if (!drawn.package) {
        ++drawings;
        Result<QByteArray> package = drawPackage(*this);
        // Returns with `drawn.package` still empty, so the next call draws again.
        if (!package)
            return package;
        drawn.package = *package;
    }
    return *drawn.package;
}

const QList<DesignCategory>& designCategories()
{
    static const QList<DesignCategory> categories = {
        {portraits, {"Portraits", "人像"}}, {products, {"Products", "商品"}}, {scenes, {"Scenes", "风景"}}};
    return categories;
}

const QList<Design>& designs()
{
    // Each slot names a group of the figures' artwork and its frame as x, y, width and height. An
    // entry that ends after its title has no slots, and its package gets no template.json.
    static const QList<Design> designs = {
        {1, portraits, "sunset", {"Sunset", "日落"}, {{"woman", {40, 124, 220, 276}}}},
        {2, products, "podium", {"Podium", "展台"}, {{"bag", {68, 109, 164, 123}}}},
        {3, portraits, "together", {"Couple", "情侣"}, {{"man", {44, 84, 182, 216}}, {"woman", {192, 98, 161, 202}}}},
        {4, scenes, "mountains", {"Mountains", "山湖"}},
        {5, products, "fresh", {"Fresh", "清爽"}, {{"bottle", {88, 92, 124, 266}}}},
        {6, portraits, "party", {"Party", "派对"}, {{"man", {62, 92, 176, 208}}}},
        {7, scenes, "beach", {"Beach", "海滩"}},
        {8, portraits, "garden", {"Garden", "花园"}, {{"woman", {46, 114, 208, 261}}}},
        {9, products, "sale", {"Sale", "促销"}, {{"bag", {56, 84, 188, 141}}}},
        {10, scenes, "stars", {"Starry night", "星夜"}},
        {11, products, "spotlight", {"Spotlight", "聚光"}, {{"bottle", {103, 98, 94, 202}}}},
        {12, scenes, "pastel", {"Pastel", "柔彩"}},
    };
    return designs;
}

} // namespace LocalService
