#pragma once

#include "Platform/UI/Navigation.h"

struct TabItem {
    QString objectName;
    QString title;
    QImage image;
    QImage selectedImage;
};

/// Navigation stacks side by side, chosen in a bar at the bottom. A pushed screen covers the bar.
class TabController : public Screen {
    Q_OBJECT
public:
    TabController();

    void addTab(const TabItem& item, std::unique_ptr<NavigationController> stack);
    const QList<NavigationController*>& tabs() const { return m_tabs; }
    /// The title of the tab that shows `stack`; none for a stack of no tab here.
    std::optional<QString> titleOf(const NavigationController* stack) const;
    View& tabBar() const { return *m_tabBar; }

    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index);
    Screen* visibleChild() const override { return m_tabs.value(m_selectedIndex); }

signals:
    /// The user tapped an item, which may be the selected one.
    void didSelectItem(int index);

private:
    void showSelectedTab();
    void updateInsets() override;

    View* m_tabBar;
    QList<NavigationController*> m_tabs;
    QList<Button*> m_items;
    int m_selectedIndex = 0;
};
