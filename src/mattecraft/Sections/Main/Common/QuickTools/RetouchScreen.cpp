/*
 * Carries a photo into a retouching screen and its result out again. loadPhoto reads the file,
 * decodes it in the background and hands it on, covering the screen with a wait or a failure
 * meanwhile. downloading wraps a completion so that a result's address becomes a decoded image.
 * saveResult and shouldPop both go by one flag, which a subclass must set when it shows a new
 * result.
 */
#include "mattecraft/Sections/Main/Common/QuickTools/RetouchScreen.h"

#include "Platform/Core/Background.h"
#include "Platform/Core/ImageCodec.h"
#include "Platform/Core/ImageDownloader.h"
#include "Platform/Photos/PhotoImageManager.h"
#include "Platform/UI/Navigation.h"
#include "Platform/UI/Toast.h"
#include "QFCommonConst/Localization.h"
#include "mattecraft/Sections/Main/Common/QuickTools/AlbumSaving.h"
#include "mattecraft/Utils/CustomUI/Alert/QFAlertView.h"

namespace {

constexpr QSize kLargestPhoto(2048, 2048);
constexpr Duration kDownloadTimeLimit = 25s;

} // namespace

void RetouchScreen::loadPhoto(const std::optional<PhotoAsset>& asset, std::function<void(const QImage&)> completion)
{
    const QString unreadable = PhotoRequestFailure::unreadableMessage();
    if (!asset)
        return showFailure(unreadable);

    const auto didDecode = [=, this](const QImage& photo) {
        if (photo.isNull())
            return showFailure(unreadable);
        hideEmptyView();
        completion(photo);
    };
    const auto didRead = [=, this](const Result<PhotoData, PhotoRequestFailure>& file) {
        // Only a failed read offers a retry, which starts over with the same asset and completion.
        // A missing asset or an undecodable file gets the message alone.
        if (!file)
            return showFailure(file.error().message(), [=, this] { loadPhoto(asset, completion); });
        runInBackground(
            this, [data = file->data] { return ImageCodec::decode(data, kLargestPhoto); }, didDecode);
    };
    emptyView().setBackground(Qt::white);
    showEmptyViewWithLoading();
    PhotoImageManager::shared().requestData(*asset, true, guarded(this, didRead));
}

std::function<void(const std::optional<QUrl>&)>
RetouchScreen::downloading(std::function<void(const std::optional<Retouched>&)> completion)
{
    const auto didDownload = [=, this](const Result<QByteArray>& download) {
        // A failed download goes on as empty data, so it ends in the same empty result as a file
        // that cannot be decoded.
        const auto decode = [data = download.valueOr({})] {
            const QImage image = ImageCodec::decode(data);
            return image.isNull() ? std::nullopt : std::optional(Retouched{image});
        };
        runInBackground(this, decode, completion);
    };
    // Guarded at each step, so that nothing reaches the completion after the screen is gone.
    return guarded(this, [=, this](const std::optional<QUrl>& url) {
        if (!url)
            return completion(std::nullopt);
        ImageDownloader::shared().setDownloadTimeout(kDownloadTimeLimit);
        ImageDownloader::shared().download(*url, {}, guarded(this, didDownload));
    });
}

void RetouchScreen::showFailure(const QString& text, Action retry)
{
    // Without a retry the button's title stays empty and its action null.
    showEmptyView({.image = imageNamed("cutout_failed"),
                   .text = text,
                   .buttonTitle = retry ? QFLang("key_retry_button") : QString(),
                   .action = retry});
}

void RetouchScreen::saveResult(const QImage& result, Action didSaveAll)
{
    if (!m_isResultUnsaved) {
        Toast::showSuccess(QFLang("key_alert_saved"), this);
        return;
    }
    // The encoder holds its own copy of the image and can run without the screen. The flag falls
    // only after the write, so a failed save leaves the result unsaved and leaving still asks.
    saveToAlbum(*this, {{std::bind_front(albumFile, result), [this] { setResultUnsaved(false); }}},
                std::move(didSaveAll));
}

bool RetouchScreen::shouldPop(bool byGesture)
{
    return QFKTAlertView::shouldLeave(this, m_isResultUnsaved, byGesture);
}
