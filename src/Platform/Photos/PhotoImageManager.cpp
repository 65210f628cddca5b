/*
 * Serves thumbnails, whole pictures and file data by request number, reading and decoding in the
 * background while the maps, cache and counters are touched on the main thread alone. Thumbnails
 * wait in one map and a few are decoded at a time; data requests keep their completions in
 * another, and a whole picture is a data request followed by a decode. Whoever takes a request out
 * of its map answers it, so a late result for a cancelled one finds nothing to call. Cloud
 * placeholders go through a timed download stage before their file is read.
 */
#include "Platform/Photos/PhotoImageManager.h"

#include "Platform/Core/Background.h"
#include "Platform/Core/Clock.h"
#include "Platform/Core/Folders.h"
#include "Platform/Core/ImageCodec.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/Reachability.h"
#include "Platform/Core/Strings.h"

#include <QImageReader>

namespace {

using Reason = PhotoRequestFailure::Reason;
using DataResult = Result<PhotoData, PhotoRequestFailure>;
using ImageResult = Result<QImage, PhotoRequestFailure>;

// Counted in bytes of pixels: at 4 bytes each, a 300 × 300 thumbnail costs 360,000, so about 186
// fit.
constexpr qsizetype kMemoryBytes = 64 * 1024 * 1024;
/// Few, so that the cells which scroll by are cancelled before their turn comes.
constexpr int kConcurrentDecodes = 4;
constexpr Duration kDownloadDuration = 600ms;

// A file that is written again gets a new time and so a new version, and thumbnails and damage
// noted for the old one no longer apply.
QString versionOf(const PhotoAsset& asset)
{
    return QString::number(asset.modificationTime) + ' ' + asset.filePath;
}

// One photo at two sizes is kept twice. The path is appended after `arg` has run, so a "%1" in a
// file name stays as it is.
QString memoryKey(const PhotoAsset& asset, QSize size)
{
    return QString("%1x%2 ").arg(size.width()).arg(size.height()) + versionOf(asset);
}

ImageResult resultOf(const QImage& image)
{
    return image.isNull() ? ImageResult(PhotoRequestFailure{Reason::unreadable}) : image;
}

/// Why a file that gave no size or no picture can't be opened. No size is given for a picture too large, so only a
/// failure reads the header again to tell which.
PhotoRequestFailure unopenable(const QString& path)
{
    return {ImageCodec::isTooLargeFile(path) ? Reason::tooLarge : Reason::unreadable};
}

// The picture covers `size` and may exceed it on one side: 4000 × 3000 for 100 × 100 gives about
// 133 × 100.
ImageResult thumbnailOf(const QString& path, QSize size)
{
    const QImage image = ImageCodec::decodeFile(path, size, Qt::KeepAspectRatioByExpanding);
    return image.isNull() ? ImageResult(unopenable(path)) : image;
}

// The size is checked first, so that a file with no usable header is never read whole. The bytes
// are handed on as they are in the file, with the turn they need beside them.
DataResult readPhoto(const QString& path)
{
    if (ImageCodec::sizeOfFile(path).isValid()) {
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        if (const Result<QByteArray> content = readFile(path))
            return PhotoData{*content, reader.transformation()};
    }
    return unopenable(path);
}

} // namespace

QString PhotoRequestFailure::message() const
{
    if (reason == Reason::tooLarge)
        return platformText("photos_too_large");
    // A cancelled request shares the words for an unreadable photo.
    const bool isAboutCloud = reason == Reason::inCloud || reason == Reason::downloadFailed;
    return isAboutCloud ? platformText("photos_download_failed") : platformText("photos_unreadable");
}

PhotoImageManager& PhotoImageManager::shared()
{
    static PhotoImageManager manager;
    return manager;
}

PhotoImageManager::PhotoImageManager() : m_memory(kMemoryBytes) {}

// For a placeholder or a picture in memory the completion is called before this returns, so the
// caller doesn't have the number yet.
PhotoRequestId PhotoImageManager::requestThumbnail(const PhotoAsset& asset, QSize size, ImageCompletion completion)
{
    const PhotoRequestId id = ++m_lastId;
    if (asset.isCloudPlaceholder) {
        notify(completion, PhotoRequestFailure{Reason::inCloud});
    } else if (const QImage* known = m_memory.object(memoryKey(asset, size))) {
        notify(completion, *known);
    } else {
        m_thumbnails[id] = {asset, size, std::move(completion)};
        startThumbnails();
    }
    return id;
}

// Goes through the requests by number, so the oldest start first. Started ones stay in the map
// until their decode ends, which lets `cancel` still find them.
void PhotoImageManager::startThumbnails()
{
    for (auto& [id, request] : m_thumbnails) {
        if (m_decodingCount == kConcurrentDecodes)
            return;
        if (std::exchange(request.isStarted, true))
            continue;
        ++m_decodingCount;
        // The closures hold copies, because a cancel may erase the map's entry during the decode.
        runInBackground(
            qApp, [path = request.asset.filePath, size = request.size] { return thumbnailOf(path, size); },
            [this, id = id, asset = request.asset, size = request.size](const ImageResult& image) {
                // The place is freed, and the picture kept, even if the request was cancelled
                // meanwhile.
                --m_decodingCount;
                if (image)
                    m_memory.insert(memoryKey(asset, size), new QImage(*image), image->sizeInBytes());
                else if (image.error().reason == Reason::unreadable)
                    m_damaged << versionOf(asset);
                // The completion gets `image`, not the cache's copy, since `QCache` deletes at
                // once an object that costs more than its whole limit.
                if (const auto wanted = m_thumbnails.extract(id))
                    notify(wanted.mapped().completion, image);
                startThumbnails();
            });
    }
}

PhotoRequestId PhotoImageManager::requestFullImage(const PhotoAsset& asset, ImageCompletion completion)
{
    return requestData(asset, true, [completion](const DataResult& photo) {
        if (!photo)
            return notify(completion, photo.error());
        runInBackground(
            qApp, [data = photo->data] { return resultOf(ImageCodec::decode(data)); },
            [completion](const ImageResult& image) { notify(completion, image); });
    });
}

PhotoRequestId PhotoImageManager::requestData(const PhotoAsset& asset, bool allowsNetwork, DataCompletion completion,
                                              Progress progress)
{
    const PhotoRequestId id = ++m_lastId;
    // Stored before any work starts, as `completeData` looks the completion up by number.
    m_dataRequests[id] = std::move(completion);
    if (!asset.isCloudPlaceholder) {
        readData(id, asset.filePath);
    } else if (!allowsNetwork) {
        // Posted, so that the caller has the number before the failure comes.
        postToMain([this, id] { completeData(id, PhotoRequestFailure{Reason::inCloud}); });
    } else {
        // The animation runs on after a cancel or a lost connection. With the request gone from
        // the map, its later steps and its end then do nothing.
        const auto report = [this, id, progress](double fraction) {
            if (!Reachability::shared().isReachable())
                postToMain([this, id] { completeData(id, PhotoRequestFailure{Reason::downloadFailed}); });
            else if (m_dataRequests.contains(id))
                notify(progress, fraction);
        };
        const auto didDownload = [this, id, asset] {
            if (!m_dataRequests.contains(id))
                return;
            readData(id, asset.filePath);
            NotificationCenter::shared().post(kDidSyncAsset, asset.localIdentifier);
        };
        postToMain([=] { animate(qApp, kDownloadDuration, report, didDownload, QEasingCurve::Linear); });
    }
    return id;
}

void PhotoImageManager::readData(PhotoRequestId id, const QString& path)
{
    runInBackground(
        qApp, [path] { return readPhoto(path); }, [this, id](const DataResult& photo) { completeData(id, photo); });
}

void PhotoImageManager::completeData(PhotoRequestId id, const DataResult& result)
{
    if (const auto request = m_dataRequests.extract(id))
        notify(request.mapped(), result);
}

// A thumbnail already being decoded loses its completion but holds its place until the decode
// ends. Numbers start at 1, so 0 matches nothing, and neither does a finished request;
// `ScopedPhotoRequest` relies on both.
void PhotoImageManager::cancel(PhotoRequestId id)
{
    m_thumbnails.erase(id);
    if (const auto request = m_dataRequests.extract(id))
        postToMain([completion = request.mapped()] { notify(completion, PhotoRequestFailure{Reason::cancelled}); });
}

std::optional<PhotoRequestFailure> PhotoImageManager::whyUnreadable(const PhotoAsset& asset) const
{
    // An intact header doesn't prove the picture whole, so damage found by a thumbnail counts
    // first. An empty size stands for no picture as well as one too large, and `unopenable` tells
    // them apart.
    if (!m_damaged.contains(versionOf(asset)) && !asset.pixelSize().isEmpty())
        return std::nullopt;
    return unopenable(asset.filePath);
}
