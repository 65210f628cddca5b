#pragma once

#include "mattecraft/Sections/Files/QFPhotoFileModel.h"
#include "mattecraft/Utils/CustomUI/QFBaseViewController.h"

/// Shows one of the user's stored images, with a button named "saveFile" that puts it into the album.
class QFMyFilePreViewController : public QFBaseViewController {
    Q_OBJECT
public:
    /// Set it before the screen is shown.
    std::optional<QFPhotoFileModel> photoFileModel;

protected:
    void viewDidLoad() override;

private:
    QFImageResourceModel resource() const;
    Button* makeSaveButton();
    void loadPreviewImage();
    void saveFullSizeImage();
    void showSavedAlert();

    ImageView* m_preImageView = nullptr;
    Button* m_saveBtn = nullptr;
};
