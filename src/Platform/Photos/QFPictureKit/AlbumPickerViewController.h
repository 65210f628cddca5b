#pragma once

#include "Platform/Photos/QFPictureKit/PickerManager.h"
#include "Platform/UI/Modal.h"

class ListView;

/// The list of albums that drops down from a picker's title. Its rows are named "albumList_0", "albumList_1", …
class AlbumPickerViewController : public ModalScreen {
    Q_OBJECT
public:
    /// `top` is where the picker's bar ends.
    AlbumPickerViewController(const PickerManager& manager, int top);

    void setAlbums(const QList<Album>& albums, const std::optional<Album>& current);

signals:
    void didSelectAlbum(const Album& album);
    void willDisappear();

protected:
    void viewWillDisappear() override { emit willDisappear(); }

private:
    ListView* m_list;
    QList<Album> m_albums;
    std::optional<Album> m_current;
};
