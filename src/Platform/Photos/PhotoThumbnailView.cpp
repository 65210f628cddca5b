/*
 * Loads a library photo's thumbnail at the view's size in device pixels and fills the view with
 * it, or centres a symbol chosen by the reason of the failure. One request is held at a time:
 * showing another photo replaces it, and showing a symbol lets go of it.
 */
#include "Platform/Photos/PhotoThumbnailView.h"

PhotoThumbnailView::PhotoThumbnailView(QWidget* parent) : ImageView(parent)
{
    setBackground(QColor(0xF2F3F5));
}

void PhotoThumbnailView::showAsset(const PhotoAsset& asset)
{
    setAccessibleName(asset.fileName());
    // A view that is used again must not show the previous photo while the new one loads.
    setImage({});
    setContentMode(ContentMode::aspectFill);
    const auto show = [this](const Result<QImage, PhotoRequestFailure>& image) {
        using enum PhotoRequestFailure::Reason;
        if (image)
            setImage(*image);
        else if (image.error().reason == inCloud)
            showSymbol("platform_photo_cloud");
        else
            showSymbol(image.error().reason == tooLarge ? "platform_photo_too_large" : "platform_photo_broken");
    };
    // One pixel more, and each thumbnail would be reduced again on the main thread while the grid scrolls.
    m_request.reset(PhotoImageManager::shared().requestThumbnail(asset, size() * devicePixelRatio(), show));
}

void PhotoThumbnailView::showSymbol(const QString& imageName)
{
    m_request.reset();
    setContentMode(ContentMode::center);
    setImage(imageNamed(imageName));
}
