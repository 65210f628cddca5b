#pragma once

#include "mattecraft/Utils/CustomUI/QFBaseViewController.h"

/// The user default that holds a value once the guide has been seen.
inline constexpr char kFirstPhotoClearKey[] = "firstPhotoClear";

/// Shows on a sample what the clarity clean-up does. Its button "choosePhoto" opens the picker.
class QFPhotoClearGuideViewController : public QFBaseViewController {
protected:
    void viewDidLoad() override;
};
