/*
 * Turns the photo library's collections into shared album records, and an album's assets into
 * media records sorted by kind. Once access is granted, the albums are fetched and published
 * through `albums`, `albumsChanged` and the completion, in that order. `loadMedia` is static but
 * reads the shared manager's cloud settings. A library change only sets `valueChange`; nothing is
 * reloaded until a caller asks.
 */
#include "mattecraft/Utils/Media/QFPhotoLibraryManager.h"

#include "Platform/Core/Console.h"

namespace {

QFMediaModelType typeOfImage(const PhotoAsset& asset)
{
    if (asset.localIdentifier.endsWith(u"GIF"))
        return QFMediaModelType::photoGif;
    return asset.mediaSubtypes == PhotoAsset::kLivePhotoSubtype ? QFMediaModelType::livePhoto : QFMediaModelType::photo;
}

} // namespace

QFPhotoLibraryManager& QFPhotoLibraryManager::shared()
{
    static QFPhotoLibraryManager manager;
    return manager;
}

QFPhotoLibraryManager::QFPhotoLibraryManager()
{
    // The manager is made at the first `shared()`, so changes before that go unnoticed.
    connect(&PhotoLibrary::shared(), &PhotoLibrary::changed, this, &QFPhotoLibraryManager::photoLibraryDidChange);
}

void QFPhotoLibraryManager::requestAuthorization(std::function<void(const QFAlbumList&, bool)> completion)
{
    // Cleared before the fetch, so that a change arriving during it is still flagged.
    valueChange = false;
    PhotoLibrary::shared().requestAuthorization([this, completion](PhotoAccess access) {
        if (isGranted(access))
            loadAlbums([=](const QFAlbumList& list) { notify(completion, list, access == PhotoAccess::limited); });
    });
}

void QFPhotoLibraryManager::loadAlbums(std::function<void(const QFAlbumList&)> completion)
{
    PhotoLibrary::shared().fetchCollections([this, completion](const QList<PhotoCollection>& collections) {
        QFAlbumList list;
        for (const PhotoCollection& collection : collections) {
            // `list.size()` counts only the albums kept so far, so indices have no gaps: with the
            // second of three empty, the others get 0 and 1.
            if (!collection.assets.isEmpty())
                list << std::make_shared<QFAlbumModel>(QFAlbumModel{.identifier = collection.localIdentifier,
                                                                    .albumName = collection.title,
                                                                    .count = collection.assets.size(),
                                                                    .assetFetchResult = collection.assets,
                                                                    .index = list.size()});
        }
        albums = list;
        // The exemptions end with the old list; after this, `loadMedia` counts those placeholders
        // as cloud-only again.
        iCloudUploadArray.clear();
        emit albumsChanged();
        notify(completion, list);
    });
}

QFPhotoLibraryManager::Media QFPhotoLibraryManager::loadMedia(const QFAlbumModel& album)
{
    const QFPhotoLibraryManager& manager = shared();
    Media media;
    for (auto asset = album.assetFetchResult.rbegin(); asset != album.assetFetchResult.rend(); ++asset) {
        const auto model = std::make_shared<QFMediaModel>();
        model->asset = *asset;
        model->isICloud = asset->isCloudPlaceholder && !manager.iCloudUploadArray.contains(*asset);
        if (asset->mediaType != PhotoAsset::MediaType::unknown) {
            const bool isImage = asset->mediaType == PhotoAsset::MediaType::image;
            QFMediaList& kind = isImage ? media.photos : media.videos;
            model->subMediaType = isImage ? QFMediaModelSubType::photo : QFMediaModelSubType::video;
            model->photoType = isImage ? typeOfImage(*asset) : QFMediaModelType::video;
            // Taken before the append, so it is the position in `photos` or `videos`. The filter
            // below touches only `all`, so these positions hold with or without it.
            model->currentItemIndex = kind.size();
            kind << model;
        }
        if (!(manager.filterICloudAsset && model->isICloud))
            media.all << model;
    }
    return media;
}

void QFPhotoLibraryManager::photoLibraryDidChange()
{
    printLine("数据变化");
    valueChange = true;
}
