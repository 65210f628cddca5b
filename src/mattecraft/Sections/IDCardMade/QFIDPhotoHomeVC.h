#pragma once

#include "mattecraft/Utils/CustomUI/QFBaseViewController.h"
#include "mattecraft/Utils/Media/QFPhotoLibraryManager.h"

/// Where the user chooses an ID photo's size standard.
class QFIDPhotoHomeVC : public QFBaseViewController {
    Q_OBJECT
public:
    std::shared_ptr<QFAlbumModel> userAlbum;
};
