#pragma once

#include "mattecraft/Sections/Main/Home/HomeViews.h"
#include "mattecraft/Utils/CustomUI/QFBaseViewController.h"
#include "mattecraft/Utils/Media/QFPhotoLibraryManager.h"
#include "mattecraft/Utils/Routes/ShowPhotoToCutType.h"

/// The first tab, from which every feature starts.
class QFHomeViewController : public QFBaseViewController {
    Q_OBJECT
public:
    /// The whole library, kept ready for the ID-photo maker; none without access.
    const std::shared_ptr<QFAlbumModel>& userAlbum() const { return m_userAlbum; }

protected:
    void viewDidLoad() override;

private:
    void buildCards();
    void handleEntrance(QFHomeEntranceTableViewCell::Tag tag);
    void pickPhotos(const ShowPhotoToCutType& type);
    void openIDPhotoHome();
    void followPhotoLibrary();
    void loadUserAlbum();

    std::shared_ptr<QFAlbumModel> m_userAlbum;
    QMetaObject::Connection m_libraryChanges;
};
