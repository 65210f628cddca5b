#pragma once

#include "Platform/Photos/PhotoImageManager.h"
#include "Platform/UI/View.h"

/// Fills itself with a library photo, or shows a symbol that tells why it cannot. Give it its size first.
class PhotoThumbnailView : public ImageView {
public:
    explicit PhotoThumbnailView(QWidget* parent = nullptr);

    void showAsset(const PhotoAsset& asset);
    void showSymbol(const QString& imageName);

private:
    ScopedPhotoRequest m_request;
};
