#pragma once

#include "Platform/UI/Tabs.h"

/// The stack of each tab.
class QFBaseNavigationController : public NavigationController {
    Q_OBJECT
public:
    using NavigationController::NavigationController;

    void backButtonClicked() { pop(); }
};

/// The window's root: home, templates and the user centre.
class QFRootTabController : public TabController {
    Q_OBJECT
public:
    QFRootTabController();

private:
    void refreshMineTabOnSelect(int index);
};

std::unique_ptr<QFRootTabController> makeRootTabController();
