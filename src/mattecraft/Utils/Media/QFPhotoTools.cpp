/*
 * Asks the photo library for thumbnails and whole files, and saves pictures and files into it. The
 * overloads for records and albums come down to a request for one asset; without an asset, or
 * without a size where the record supplies it, they return 0 and never call back. Callbacks are
 * captured by value because an answer can come after the call has returned.
 */
#include "mattecraft/Utils/Media/QFPhotoTools.h"

namespace QFPhotoTools {

PhotoRequestId requestImage(const PhotoAsset& asset, QSize targetSize, ImageHandler completion)
{
    return PhotoImageManager::shared().requestThumbnail(asset, targetSize, [completion](const auto& image) {
        // No image means no call, so a caller can't count on an answer.
        if (image)
            notify(completion, *image);
    });
}

PhotoRequestId requestImage(const QFMediaModel& model, QSize targetSize, ImageHandler completion)
{
    return model.asset ? requestImage(*model.asset, targetSize, std::move(completion)) : 0;
}

PhotoRequestId requestImage(const std::shared_ptr<QFMediaModel>& model,
                            std::function<void(const QImage&, const std::shared_ptr<QFMediaModel>&)> completion)
{
    if (!model->requestSize)
        return 0;
    // Capturing the shared pointer keeps the record alive until the answer and tells the caller
    // which record the picture is for. `toSize` rounds, so 99.5 becomes 100.
    return requestImage(*model, model->requestSize->toSize(),
                        [=](const QImage& image) { notify(completion, image, model); });
}

PhotoRequestId requestAlbumCover(const std::shared_ptr<QFAlbumModel>& album, QSize targetSize,
                                 std::function<void(const QImage&, const std::shared_ptr<QFAlbumModel>&)> completion)
{
    if (!album->asset)
        return 0;
    return requestImage(*album->asset, targetSize, [=](const QImage& image) { notify(completion, image, album); });
}

PhotoRequestId requestImageData(const PhotoAsset& asset, DataHandler completion, FailureHandler failure,
                                PhotoImageManager::Progress progress, std::function<void(PhotoRequestId)> started)
{
    using Answer = Result<PhotoData, PhotoRequestFailure>;
    const auto finish = [completion, failure](const Answer& photo) {
        photo ? notify(completion, photo->data, photo->orientation) : notify(failure, photo.error());
    };
    // First tries without a download. Only `inCloud` leads to a second request; a local photo or
    // another failure is passed straight on. The id returned here belongs to the first request, so
    // cancelling the download takes the one given to `started`.
    return PhotoImageManager::shared().requestData(asset, false, [=](const Answer& photo) {
        if (photo || photo.error().reason != PhotoRequestFailure::Reason::inCloud)
            return finish(photo);
        notify(started, PhotoImageManager::shared().requestData(asset, true, finish, progress));
    });
}

PhotoRequestId requestImageData(const QFMediaModel& model, PhotoImageManager::Progress progress, DataHandler completion)
{
    // This overload passes on neither failures nor the download's id.
    return model.asset ? requestImageData(*model.asset, std::move(completion), {}, std::move(progress)) : 0;
}

void saveImage(const QImage& image, PhotoLibrary::SaveCompletion completion)
{
    PhotoLibrary::shared().saveImage(image, std::move(completion));
}

void saveFile(const QUrl& url, bool isVideo, std::function<void(bool)> completion)
{
    PhotoLibrary& library = PhotoLibrary::shared();
    const PhotoAccess access = library.authorizationStatus();
    // Only a refusal is answered here; every other status goes on to the library.
    if (access == PhotoAccess::restricted || access == PhotoAccess::denied)
        return notify(completion, false);
    library.saveFile(url.toLocalFile(), isVideo ? PhotoAsset::MediaType::video : PhotoAsset::MediaType::image,
                     [completion](const Result<PhotoAsset>& saved) { notify(completion, bool(saved)); });
}

} // namespace QFPhotoTools
