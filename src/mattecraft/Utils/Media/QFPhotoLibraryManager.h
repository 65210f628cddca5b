#pragma once

#include "Platform/Photos/PhotoLibrary.h"
#include "mattecraft/Utils/Media/QFMediaModel.h"

/// One album as it was when the list was built. Holders share it.
struct QFAlbumModel {
    /// Tells the same album in a later list.
    QString identifier;
    std::optional<QString> albumName;
    /// Pictures and videos together.
    std::optional<qint64> count;
    /// The cover, once a row has shown the album.
    std::optional<PhotoAsset> asset;
    /// Oldest first.
    QList<PhotoAsset> assetFetchResult;
    /// Its position in the list.
    std::optional<qint64> index;
    std::optional<qint64> selectedCount;
};

using QFAlbumList = QList<std::shared_ptr<QFAlbumModel>>;
using QFMediaList = QList<std::shared_ptr<QFMediaModel>>;

/// The screens' way to the albums. Main thread only.
class QFPhotoLibraryManager : public QObject {
    Q_OBJECT
public:
    /// Each newest first.
    struct Media {
        QFMediaList all;
        QFMediaList photos;
        QFMediaList videos;
    };

    static QFPhotoLibraryManager& shared();

    /// Asks for access and rebuilds `albums`. When access is refused, it never completes.
    void requestAuthorization(std::function<void(const QFAlbumList& albums, bool isLimited)> completion);
    void loadAlbums(std::function<void(const QFAlbumList& albums)> completion);
    static Media loadMedia(const QFAlbumModel& album);

    /// The whole library first. Empty albums are left out.
    QFAlbumList albums;
    /// Whether the library has changed since access was last asked for.
    bool valueChange = false;
    /// Assets that do not count as cloud-only, although they are placeholders.
    QList<PhotoAsset> iCloudUploadArray;
    /// Leaves cloud-only items out of `Media::all`.
    bool filterICloudAsset = false;

    // Carried for the screens.
    std::shared_ptr<QFMediaModel> currentModel;
    QFMediaList selectedList;
    bool downloadICloudAsset = false;

signals:
    void albumsChanged();

private:
    QFPhotoLibraryManager();

    void photoLibraryDidChange();
};
