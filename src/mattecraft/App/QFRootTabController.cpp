/*
 * Builds the three tabs, each a navigation stack of its own around a root screen, so moving
 * forward in one tab leaves the others where they were. The tab bar's selection signal leads back
 * here, so that the user centre is brought up to date whenever its tab is selected.
 */
#include "mattecraft/App/QFRootTabController.h"

#include "QFCommonConst/Localization.h"
#include "mattecraft/Sections/Main/Home/QFHomeViewController.h"
#include "mattecraft/Sections/Main/Template/QFTemplateController.h"
#include "mattecraft/Sections/UserCenter/QFMineController.h"

namespace {

// Root needs a default constructor. The stack takes ownership of the screen.
template <typename Root>
std::unique_ptr<NavigationController> stackOn()
{
    return std::make_unique<QFBaseNavigationController>(std::make_unique<Root>());
}

} // namespace

QFRootTabController::QFRootTabController()
{
    tabBar().setBackground(Qt::white);
    connect(this, &TabController::didSelectItem, this, &QFRootTabController::refreshMineTabOnSelect);
}

void QFRootTabController::refreshMineTabOnSelect(int index)
{
    // The cast doubles as the test for the right tab: for the other two it gives null and nothing
    // happens. No index is fixed here, so the tabs can change places.
    if (auto* mine = qobject_cast<QFMineController*>(tabs()[index]->rootScreen()))
        mine->reloadData();
}

std::unique_ptr<QFRootTabController> makeRootTabController()
{
    auto root = std::make_unique<QFRootTabController>();
    root->addTab({"home", QFLang("key_home_button"), imageNamed("tab_home"), imageNamed("tab_home_selected")},
                 stackOn<QFHomeViewController>());
    root->addTab({"template", QFLang("key_template"), imageNamed("tab_template"), imageNamed("tab_template_selected")},
                 stackOn<QFTemplateController>());
    root->addTab({"My", QFLang("key_user_center"), imageNamed("tab_mine"), imageNamed("tab_mine_selected")},
                 stackOn<QFMineController>());
    return root;
}
