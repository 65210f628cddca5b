#pragma once

#include "mattecraft/Sections/IDCardMade/StandardChooser.h"

/// Where a popular standard's tag goes: right of the tag before it, or at the start of a new row; the first tag has a
/// null `previous`. It is as wide as its text wrapped at 200 points, and 20 more.
QRect hotTagFrame(const QRect& previous, const QString& text);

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
