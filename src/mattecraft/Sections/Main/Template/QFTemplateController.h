#pragma once

#include "mattecraft/Utils/CustomUI/QFBaseViewController.h"

/// The second tab: the design templates.
class QFTemplateController : public QFBaseViewController {
    Q_OBJECT
protected:
    void viewDidLoad() override;
};
