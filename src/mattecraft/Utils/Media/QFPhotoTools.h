#pragma once

#include "Platform/Photos/PhotoImageManager.h"
#include "mattecraft/Utils/Media/QFPhotoLibraryManager.h"

/// Pictures out of the photo library and into it. Everything is called, and answers, on the main thread; a screen
/// wraps its callbacks in `guarded`. Where there is nothing to ask for, the request id is 0.
namespace QFPhotoTools {

using ImageHandler = std::function<void(const QImage&)>;
/// The orientation is for information: `ImageCodec` turns the data upright by itself.
using DataHandler = std::function<void(const QByteArray& data, QImageIOHandler::Transformations orientation)>;
using FailureHandler = std::function<void(const PhotoRequestFailure&)>;

// Thumbnails that cover a size in pixels. They download nothing and tell of no failure.

PhotoRequestId requestImage(const PhotoAsset& asset, QSize targetSize, ImageHandler completion);
PhotoRequestId requestImage(const QFMediaModel& model, QSize targetSize, ImageHandler completion);
/// At the record's `requestSize`.
PhotoRequestId requestImage(const std::shared_ptr<QFMediaModel>& model,
                            std::function<void(const QImage&, const std::shared_ptr<QFMediaModel>&)> completion);
PhotoRequestId requestAlbumCover(const std::shared_ptr<QFAlbumModel>& album, QSize targetSize,
                                 std::function<void(const QImage&, const std::shared_ptr<QFAlbumModel>&)> completion);

/// The photo's whole file. `progress` and `started` are for a photo that turns out to be in the cloud; `started` gets
/// the id of the download.
PhotoRequestId requestImageData(const PhotoAsset& asset, DataHandler completion, FailureHandler failure = {},
                                PhotoImageManager::Progress progress = {},
                                std::function<void(PhotoRequestId)> started = {});
PhotoRequestId requestImageData(const QFMediaModel& model, PhotoImageManager::Progress progress,
                                DataHandler completion);

/// To keep a picture's encoding, use `PhotoLibrary::saveImageData`.
void saveImage(const QImage& image, PhotoLibrary::SaveCompletion completion);
void saveFile(const QUrl& url, bool isVideo, std::function<void(bool success)> completion);

} // namespace QFPhotoTools
