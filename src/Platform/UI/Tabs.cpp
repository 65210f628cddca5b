/*
 * Holds navigation stacks and shows one at a time, with a row of buttons to choose among them.
 * Buttons and stacks lie in two lists under the same index, which a tap hands to setSelectedIndex
 * before the signal goes out. The bar is a single widget that moves to the selected stack's root
 * page. Showing a tab needs a stack in the list, so addTab appends before it shows.
 */
#include "Platform/UI/Tabs.h"

#include "Platform/UI/PhoneWindow.h"
#include "Platform/UI/Transition.h"

namespace {

constexpr int kTabBarHeight = 49;

} // namespace

TabController::TabController() : m_tabBar(named(new View(this, {Theme::current().barBackground}), "tabBar"))
{
    makeRow(m_tabBar);
}

void TabController::addTab(const TabItem& item, std::unique_ptr<NavigationController> stack)
{
    const Theme& theme = Theme::current();
    const QFont font = systemFont(10, QFont::Medium);
    auto* button = new Button(m_tabBar, item.objectName, item.title, {item.image, font, theme.tabTitle});
    button->setSelectedLook({item.selectedImage, font, theme.selectedTabTitle});
    button->setImagePosition(Button::ImagePosition::top, 3);
    // Ignoring the widths of the titles gives the tabs equal shares of the bar.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    // The index is taken before the stack is appended, so the first tab gets 0, which is also the
    // index selected from the start.
    button->onTap([this, index = int(m_tabs.size())] {
        setSelectedIndex(index);
        emit didSelectItem(index);
    });
    m_tabBar->layout()->addWidget(button);
    m_items << button;

    stack->setParent(this);
    stack->m_parentScreen = this;
    m_tabs << stack.release();
    updateInsets();
    showSelectedTab();
}

std::optional<QString> TabController::titleOf(const NavigationController* stack) const
{
    const qsizetype index = m_tabs.indexOf(stack);
    return index < 0 ? std::nullopt : std::optional(m_items[index]->text());
}

void TabController::setSelectedIndex(int index)
{
    Transition::perform(this, [this, index] {
        // For an index out of range value() gives null, and the call changes nothing.
        if (index == m_selectedIndex || !m_tabs.value(index))
            return;
        // Read before the index changes, because visibleChild() follows it.
        Screen* from = visibleChild();
        m_selectedIndex = index;
        if (isOnScreen()) {
            PhoneWindow::shared().resetFocus();
            from->beginAppearance(false);
            visibleChild()->beginAppearance(true);
        }
        showSelectedTab();
        from->endAppearance();
        visibleChild()->endAppearance();
        PhoneWindow::shared().updateStatusBar();
    });
}

void TabController::showSelectedTab()
{
    // Living on the root's page, the bar slides away with it.
    const QRect frame = m_tabBar->geometry();
    // setParent hides a widget and moves it to its new parent's corner, hence the saved frame and
    // the show() below.
    m_tabBar->setParent(m_tabs[m_selectedIndex]->rootScreen()->parentWidget());
    m_tabBar->setGeometry(frame);
    m_tabBar->show();
    for (int index = 0; index < m_tabs.size(); ++index) {
        m_tabs[index]->setVisible(index == m_selectedIndex);
        m_items[index]->setSelected(index == m_selectedIndex);
    }
}

void TabController::updateInsets()
{
    // With 34 outer pixels at the bottom the bar is 34 + 49 = 83 high, and its own margin keeps
    // the buttons in the upper 49.
    const QMargins insets = m_outerInsets + QMargins(0, 0, 0, kTabBarHeight);
    m_tabBar->setContentsMargins(0, 0, 0, m_outerInsets.bottom());
    m_tabBar->setGeometry(0, height() - insets.bottom(), width(), insets.bottom());
    for (NavigationController* tab : std::as_const(m_tabs)) {
        tab->resize(size());
        tab->setOuterInsets(insets);
    }
}
