#pragma once

#include "mattecraft/Utils/CustomUI/QFBaseViewController.h"

/// The help page in the user's language, over the ways to feedback and to the live chat.
class QFCustomerCenterController : public QFBaseViewController {
    Q_OBJECT
protected:
    void viewDidLoad() override;
};
