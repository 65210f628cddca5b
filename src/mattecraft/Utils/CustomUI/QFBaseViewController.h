#pragma once

#include "Platform/UI/EmptyView.h"
#include "Platform/UI/Navigation.h"

/// A title with an arrow beside it, which turns over while what the title opens is open.
class NavigationTitleView : public Button {
    Q_OBJECT
public:
    explicit NavigationTitleView(QWidget* parent);

    bool isActive() const { return isSelected(); }
    void setActive(bool isActive) { setSelected(isActive); }

signals:
    /// A tap has switched it over.
    void didTouchTitleView(bool isActive);
};

/// The base of the app's full screens: a white bar over a hairline, and any editing ends with a press on the screen.
class QFBaseViewController : public Screen {
    Q_OBJECT
public:
    ~QFBaseViewController() override;

    /// The back action of the app's screens.
    virtual void popBackMethod();
    /// Has the bar's back arrow call `popBackMethod`, in place of popping by itself.
    void usePopBackItem();
    /// What the user knows the first screen of this one's stack by: the title of its tab, or else Home.
    QString rootName() const;

    /// Takes the plain title's place from its first use on. It is named "titleView".
    NavigationTitleView& titleView();

    void showEmptyView(const EmptyView::Content& content) { emptyView().showContent(content); }
    void showEmptyViewWithLoading() { emptyView().showLoading(); }
    void hideEmptyView() { emptyView().hide(); }

private:
    NavigationTitleView* m_titleView = nullptr;
};
