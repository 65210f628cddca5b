#pragma once

#include "mattecraft/Utils/CustomUI/QFBaseViewController.h"

/// The first tab, from which every feature starts.
class QFHomeViewController : public QFBaseViewController {
    Q_OBJECT
protected:
    void viewDidLoad() override;
};
