#pragma once

#include "Platform/UI/Controls.h"

/// The bar at the top of a screen in a navigation stack. It lies under the status bar too.
class NavigationBar : public View {
    Q_OBJECT
public:
    /// Its height below the status bar.
    static int contentHeight();

    explicit NavigationBar(QWidget* parent);

    QString title() const { return m_title->text(); }
    void setTitle(const QString& title);
    Label* titleLabel() const { return m_title; }
    /// Takes the title's place, at its size hint.
    void setTitleView(QWidget* view);

    /// The bar adopts its items. Those that it no longer shows are hidden and can be set again. A button without a
    /// backdrop dims as the bar's own items do.
    /// A left item takes the place of the back button.
    void setLeftItem(QWidget* item);
    QWidget* leftItem() const { return m_leftItem; }
    /// The first lies at the right edge.
    void setRightItems(const QList<QWidget*>& items);

    /// Items in the bar's own look, to be set on either side.
    Button* makeItem(const QString& objectName, const QString& title, Action onTap);
    Button* makeImageItem(const QString& objectName, const QString& imageName, const QString& label, Action onTap);

    /// Named "back".
    Button* backButton() const { return m_back; }
    void setHidesBackButton(bool hides);
    /// Transparent for none.
    void setHairlineColor(const QColor& color);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class NavigationController;

    void setCanGoBack(bool canGoBack);
    void replace(const QList<QWidget*>& oldItems, const QList<QWidget*>& newItems);
    void arrange();

    Label* m_title;
    Button* m_back;
    QWidget* m_titleView = nullptr;
    QWidget* m_leftItem = nullptr;
    QList<QWidget*> m_rightItems;
    QColor m_hairline = Theme::current().barHairline;
    bool m_canGoBack = false;
    bool m_hidesBackButton = false;
};
