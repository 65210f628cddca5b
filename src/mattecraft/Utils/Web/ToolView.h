#pragma once

#include "Platform/UI/Controls.h"

class ToolViewDelegate {
public:
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    virtual void pageGoBack() = 0;
    virtual void pageGoForward() = 0;
    virtual void pageReload() = 0;
    virtual void pageStop() = 0;
    virtual void setPopGestureEnabled(bool isEnabled) = 0;

protected:
    ~ToolViewDelegate() = default;
};

/// A browser's bar for the bottom edge of a screen: back, forward, and reload or stop.
class ToolView : public View {
public:
    explicit ToolView(QWidget* parent = nullptr);

    /// Held weakly.
    template <std::derived_from<ToolViewDelegate> T>
    void setDelegate(T* delegate)
    {
        m_delegate = delegate;
    }
    QWidget* toolbar() const { return m_toolbar; }

    /// Once, after the delegate is set.
    void setUp();
    /// These two also bring back and forward up to date.
    void showStopItem() { rebuild(m_stop); }
    void showReloadItem() { rebuild(m_reload); }

    void setBackItem(const QString& title, const QImage& image = {});
    void setForwardItem(const QString& title, const QImage& image = {});
    void setItemTintColor(const QColor& color);
    void setBarTintColor(const QColor& color) { setBackground(color); }
    /// Drops reload and stop from the next `showStopItem` or `showReloadItem` on.
    void setHiddenRefresh(bool isHidden) { m_isHiddenRefresh = isHidden; }
    /// Collapses the view.
    void setHiddenToolBar(bool isHidden);

private:
    ToolViewDelegate* delegate() const { return dynamic_cast<ToolViewDelegate*>(m_delegate.data()); }
    Button* makeItem(const QString& objectName, const QString& label, void (ToolViewDelegate::*command)());
    void setItem(Button* item, const QString& title, const QImage& image);
    void rebuild(const Button* trailingItem);

    QPointer<QObject> m_delegate;
    QWidget* m_toolbar;
    Button* m_back;
    Button* m_forward;
    Button* m_reload;
    Button* m_stop;
    QColor m_itemTintColor = Theme::current().barTint;
    bool m_isHiddenRefresh = false;
    bool m_isHiddenToolBar = false;
};
