#pragma once

#include "mattecraft/Utils/CustomUI/QFBaseViewController.h"

/// The logo, the version, a way to share the app, and the legal pages.
class QFAboutViewController : public QFBaseViewController {
    Q_OBJECT
protected:
    void viewDidLoad() override;

private:
    QWidget* makeTable();
    QLayout* makeLinks();
    void shareApp();
};
