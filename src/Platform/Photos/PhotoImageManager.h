#pragma once

#include "Platform/Core/MainQueue.h"
#include "Platform/Core/Result.h"
#include "Platform/Photos/PhotoAsset.h"

#include <QCache>
#include <QImage>
#include <QImageIOHandler>
#include <QSet>

#include <map>

/// Never 0 for a request that is under way.
using PhotoRequestId = qint32;

/// Tells open pickers that a photo has been downloaded; the object is its identifier.
inline constexpr char kDidSyncAsset[] = "QFPictureKit.didSyncAsset";

/// Why a request has brought no picture.
struct PhotoRequestFailure {
    enum class Reason { cancelled, inCloud, downloadFailed, unreadable, tooLarge };

    Reason reason;

    /// Words for the user.
    QString message() const;
    /// A file that is there and can't be decoded never will be.
    bool isLasting() const { return reason == Reason::unreadable || reason == Reason::tooLarge; }
    /// The words for a photo that can't be opened, which screens also say of a photo that they read themselves.
    static QString unreadableMessage() { return PhotoRequestFailure{Reason::unreadable}.message(); }
};

/// A photo's file. `ImageCodec` turns it upright by itself.
struct PhotoData {
    QByteArray data;
    QImageIOHandler::Transformations orientation;
};

/// Reads the library's pictures in the background. Main thread only, and completions come on it.
class PhotoImageManager {
public:
    using ImageCompletion = std::function<void(const Result<QImage, PhotoRequestFailure>&)>;
    using DataCompletion = std::function<void(const Result<PhotoData, PhotoRequestFailure>&)>;
    using Progress = std::function<void(double fraction)>;

    static PhotoImageManager& shared();

    /// The upright picture, reduced so that it just covers `size` in pixels. It downloads nothing, and completes at
    /// once when the picture is in memory.
    PhotoRequestId requestThumbnail(const PhotoAsset& asset, QSize size, ImageCompletion completion);
    /// The whole upright picture, downloaded if need be.
    PhotoRequestId requestFullImage(const PhotoAsset& asset, ImageCompletion completion);
    PhotoRequestId requestData(const PhotoAsset& asset, bool allowsNetwork, DataCompletion completion,
                               Progress progress = {});

    /// A thumbnail request then never completes; the others fail.
    void cancel(PhotoRequestId id);

    /// Why the photo can't be opened: its header is no picture's or names one too large, or a thumbnail has shown it
    /// to be damaged.
    std::optional<PhotoRequestFailure> whyUnreadable(const PhotoAsset& asset) const;

private:
    struct Thumbnail {
        PhotoAsset asset;
        QSize size;
        ImageCompletion completion;
        bool isStarted = false;
    };

    PhotoImageManager();

    void startThumbnails();
    void readData(PhotoRequestId id, const QString& path);
    void completeData(PhotoRequestId id, const Result<PhotoData, PhotoRequestFailure>& result);

    PhotoRequestId m_lastId = 0;
    std::map<PhotoRequestId, Thumbnail> m_thumbnails;
    int m_decodingCount = 0;
    std::map<PhotoRequestId, DataCompletion> m_dataRequests;
    QCache<QString, QImage> m_memory;
    QSet<QString> m_damaged;
};

/// A reusable cell's thumbnail request. The one before is cancelled, so its result never lands in the wrong cell.
class ScopedPhotoRequest {
public:
    ScopedPhotoRequest() = default;
    Q_DISABLE_COPY_MOVE(ScopedPhotoRequest)
    ~ScopedPhotoRequest() { reset(); }

    void reset(PhotoRequestId id = 0) { PhotoImageManager::shared().cancel(std::exchange(m_id, id)); }

private:
    PhotoRequestId m_id = 0;
};
