#pragma once

#include "mattecraft/Sections/IDCardMade/StandardChooser.h"

/// The way into the ID-photo maker: the popular standards, below the search and the change of colour.
class QFIDPhotoHomeVC : public StandardChooser {
    Q_OBJECT
protected:
    void viewDidLoad() override;

private:
    QWidget* makeHeaderView();
    QWidget* makeFooterView();

    void searchIdPhoto();
    void gotoChangeColor();
    void gotoResize();

    IDPhotoStandards m_dataSource;
};
