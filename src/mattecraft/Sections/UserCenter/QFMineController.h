#pragma once

#include "mattecraft/Utils/CustomUI/QFBaseViewController.h"

/// The third tab: the account, the user's files and help.
class QFMineController : public QFBaseViewController {
    Q_OBJECT
public:
    /// Shows the account as it is now.
    void reloadData();

protected:
    void viewDidLoad() override;
};
