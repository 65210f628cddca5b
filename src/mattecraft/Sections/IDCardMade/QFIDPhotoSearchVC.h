#pragma once

#include "mattecraft/Sections/IDCardMade/StandardChooser.h"

/// Finds a standard as the user types. While the field is empty it offers the popular ones as tags.
class QFIDPhotoSearchVC : public StandardChooser {
    Q_OBJECT
public:
    QFIDPhotoSearchVC();

protected:
    void viewDidLoad() override;
    void viewDidAppear() override;

private:
    QWidget* makeSearchView();
    QWidget* makeHotView();
    QWidget* makeNoResultView();

    void search(const QString& text);
    void showOnly(QWidget* shown);

    IDPhotoStandards m_allDatas;
    IDPhotoStandards m_searchDatas;
    TextField* m_textField = nullptr;
    QWidget* m_hotView = nullptr;
    ListView* m_tableView = nullptr;
    QWidget* m_noResultView = nullptr;
};
