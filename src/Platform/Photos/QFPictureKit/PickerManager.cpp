/*
 * Turns the library's collections into the picker's albums and keeps the list of selected assets.
 * Both fetches ask the photo library, convert the result with albumOf under the options captured
 * at the call, and hand it to the completion.
 */
#include "Platform/Photos/QFPictureKit/PickerManager.h"

#include "Platform/Photos/PhotoLibrary.h"

namespace {

Album albumOf(const PhotoCollection& collection, const PickerSettings& options)
{
    Album album{collection.localIdentifier, collection.title};
    album.assets.reserve(collection.assets.size() + 1);
    for (const PhotoAsset& asset : collection.assets) {
        if (asset.mediaType == PhotoAsset::MediaType::image)
            album.assets << Asset{asset};
    }
    // The camera tile goes only into the album without an identifier, and before the reversal, so
    // that it lands beside the newest end in either order.
    if (options.showsCamera && album.identifier.isEmpty())
        album.assets << Asset{.isCamera = true};
    if (options.orderByDate == Sort::newestLast)
        std::ranges::reverse(album.assets);
    // The index counts from the back of the list. With three photos and the camera, the camera
    // gets 0, or 3 when the list was reversed.
    for (int index = 0; index < album.assets.size(); ++index)
        album.assets[index].index = int(album.assets.size()) - 1 - index;
    return album;
}

} // namespace

void PickerManager::fetchAlbum(const Album& album, AlbumCompletion completion) const
{
    PhotoLibrary::shared().fetchCollections([=, options = m_options](const QList<PhotoCollection>& collections) {
        const auto found = std::ranges::find(collections, album.identifier, &PhotoCollection::localIdentifier);
        // A folder that is gone yields an empty album with the same identifier and name, so the
        // completion is still called.
        notify(completion, found == collections.end() ? Album{album.identifier, album.name} : albumOf(*found, options));
    });
}

void PickerManager::fetchAllAlbums(std::function<void(const QList<Album>&)> completion) const
{
    PhotoLibrary::shared().fetchCollections([=, options = m_options](const QList<PhotoCollection>& collections) {
        QList<Album> albums;
        for (const PhotoCollection& collection : collections)
            albums << albumOf(collection, options);
        notify(completion, albums);
    });
}

void PickerManager::addSelectedAsset(const Asset& asset)
{
    // Selecting an asset twice has no effect, and the list keeps the order of selection.
    if (!isSelected(asset))
        m_selectedAssets << asset;
}
