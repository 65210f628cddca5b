#pragma once

#include "Platform/UI/View.h"
#include "mattecraft/Sections/Files/QFPhotoFileModel.h"
#include "mattecraft/Utils/Media/QFPhotoTools.h"

enum class QFPhotoSelectedType { normal, unselected, selected };

/// A square cell with a library photo or one of the user's stored images, and a selection mark named "selectedMark".
/// It shows a placeholder until the picture comes, and drops one that comes for an earlier item.
class QFPhotoCollectionViewCell : public ImageView {
public:
    QFPhotoCollectionViewCell();

    void showPhotoModel(const QFMediaModel& photoModel);
    void showPhotoFile(const QFPhotoFileModel& photoFileModel);
    /// `normal` hides the mark.
    void updateSelectedType(QFPhotoSelectedType selectedType);

private:
    QSize pixelSize() const;

    ImageView* m_selectedImageView;
    ScopedPhotoRequest m_request;
};
