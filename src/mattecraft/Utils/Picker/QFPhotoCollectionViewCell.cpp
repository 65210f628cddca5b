/*
 * Fills one grid square from a library photo or from a stored image's thumbnail. Both show methods
 * put a placeholder in place and deal with m_request, the pending library request, so that a cell
 * used again for another item cannot receive the earlier picture. The selection mark is a child
 * view on top and changes independently of the picture.
 */
#include "mattecraft/Utils/Picker/QFPhotoCollectionViewCell.h"

#include "Platform/UI/ImageLoader.h"
#include "Platform/UI/WebView.h"
#include "QFCommonConst/ScreenMetrics.h"

QFPhotoCollectionViewCell::QFPhotoCollectionViewCell()
    : ImageView(nullptr, {}, ContentMode::aspectFill), m_selectedImageView(named(new ImageView(this), "selectedMark"))
{
    // The outline is 1 / scale points wide, which is one device pixel: a third of a point at scale
    // 3.
    setBackdrop({Qt::white, 0, QColor(0xC9C9C9), 1 / qfScreenScale()});
    makeColumn(this, 0, {6, 6, 6, 6})->addWidget(m_selectedImageView, 0, Qt::AlignRight | Qt::AlignTop);
    m_selectedImageView->hide();
}

QSize QFPhotoCollectionViewCell::pixelSize() const
{
    return size() * qfScreenScale();
}

void QFPhotoCollectionViewCell::showPhotoModel(const QFMediaModel& photoModel)
{
    setAccessibleName(photoModel.asset.value_or(PhotoAsset()).fileName());
    // The placeholder goes in before the request starts, so it cannot overwrite a picture that the
    // request delivers.
    setImage(imageNamed("photoDefoulticon"));
    m_request.reset(
        QFPhotoTools::requestImage(photoModel, pixelSize(), [this](const QImage& image) { setImage(image); }));
}

void QFPhotoCollectionViewCell::showPhotoFile(const QFPhotoFileModel& photoFileModel)
{
    const QFImageResourceModel resource = photoFileModel.resource.value_or(QFImageResourceModel());
    const QUrl url(resource.image_thumb_url.value_or(""));
    setAccessibleName(resource.filename.value_or(""));
    // A library request still running for an earlier item would otherwise put its picture over the
    // stored image.
    m_request.reset();
    loadImage(this, isWebAddress(url) ? url : QUrl(),
              {.placeholder = imageNamed("photoDefoulticon"), .size = pixelSize()});
}

void QFPhotoCollectionViewCell::updateSelectedType(QFPhotoSelectedType selectedType)
{
    m_selectedImageView->setImage(selectedType == QFPhotoSelectedType::selected ? imageNamed("selectedIcon")
                                                                                : imageNamed("unselectedIcon"));
    // For `normal` the line above has set the unselected icon, so hiding the mark is what keeps it
    // from showing.
    m_selectedImageView->setHidden(selectedType == QFPhotoSelectedType::normal);
}
