#include "Platform/Photos/PhotoThumbnailView.h"

#include "Platform/Core/DeviceProfile.h"

PhotoThumbnailView::PhotoThumbnailView(QWidget* parent) : ImageView(parent)
{
    setBackground(QColor(0xF2F3F5));
}

void PhotoThumbnailView::showAsset(const PhotoAsset& asset)
{
    setAccessibleName(asset.fileName());
    setImage({});
    setContentMode(ContentMode::aspectFill);
    const auto show = [this](const Result<QImage, PhotoRequestFailure>& image) {
        if (image)
            setImage(*image);
        else
            showSymbol(image.error().reason == PhotoRequestFailure::Reason::inCloud ? "platform_photo_cloud"
                                                                                    : "platform_photo_broken");
    };
    // Cells of one grid differ by a point, and should still find each other's thumbnails in memory.
    const int side = (std::max(width(), height()) / 8 + 1) * 8 * DeviceProfile::screenScale();
    m_request.reset(PhotoImageManager::shared().requestThumbnail(asset, {side, side}, show));
}

void PhotoThumbnailView::showSymbol(const QString& imageName)
{
    m_request.reset();
    setContentMode(ContentMode::center);
    setImage(imageNamed(imageName));
}
