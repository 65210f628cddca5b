#pragma once

#include "mattecraft/Sections/Files/QFPhotoFileModel.h"
#include "mattecraft/Utils/CustomUI/QFBaseViewController.h"

class ListView;
class QFPhotoCollectionViewCell;

enum class QFPhotoDeleteType { normal, seleted, deleting, loading };

/// The images that the service keeps for the user, ten at a time in a grid named "files", to view or to delete.
class QFMyPhotoFileViewController : public QFBaseViewController {
    Q_OBJECT
public:
    void popBackMethod() override;

protected:
    void viewDidLoad() override;

private:
    void requestPage(int pageNO);
    void showPage(int pageNO, const QList<QFPhotoFileModel>& entries);
    void showPageFailure();
    void fillCell(QFPhotoCollectionViewCell& cell, int index) const;
    void didSelectItem(int index);
    void actionForDelete();
    void deleteSelection();
    void setDeleteType(QFPhotoDeleteType type);

    QList<QFPhotoFileModel> m_dataSource;
    /// The resource ids that are selected, in the order of their selection.
    QStringList m_deleteData;
    /// The last page that has come.
    int m_pageNO = 0;
    /// Tells the answer to the latest page request from those before it.
    int m_pageRequestCount = 0;
    QFPhotoDeleteType m_deleteType = QFPhotoDeleteType::normal;
    ListView* m_collectionView = nullptr;
};
