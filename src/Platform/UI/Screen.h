#pragma once

#include "Platform/UI/NavigationBar.h"

#include <memory>

class EmptyView;
class NavigationController;
class TabController;

enum class Animated { no, yes };

struct TransitionTiming {
    Duration duration = 300ms;
    QEasingCurve curve = QEasingCurve::OutCubic;
};

enum class PresentationStyle {
    /// Slides up and hides what is below.
    fullScreen,
    /// Slides up to just below the status bar; Esc or a tap above it closes it.
    pageSheet,
    /// Lies over what is below, which stays visible. It comes and goes by `showPresentation`.
    overlay,
};

/// One screenful of the app. It reaches under the bars: its contents margins are the safe area between them, so a
/// layout keeps clear of them by itself. It is deleted, later, once it has been popped or dismissed.
class Screen : public View {
    Q_OBJECT
public:
    Screen();
    ~Screen() override;

    /// Runs `viewDidLoad` unless it has run. Containers do so just before the screen first appears.
    void loadViewIfNeeded();
    bool isViewLoaded() const { return m_isViewLoaded; }
    /// True from `viewWillAppear` until `viewWillDisappear`.
    bool isOnScreen() const;

    QMargins safeAreaInsets() const { return contentsMargins(); }

    /// The screen's own bar, which shows while it is in a navigation stack.
    NavigationBar& navigationBar() const { return *m_navigationBar; }
    void setTitle(const QString& title) { navigationBar().setTitle(title); }
    bool isNavigationBarHidden() const { return m_isNavigationBarHidden; }
    void setNavigationBarHidden(bool isHidden);

    /// A message or spinner over the safe area; made on first use, hidden at first.
    EmptyView& emptyView();

    /// The stack or tab screen that holds this one.
    Screen* parentScreen() const { return m_parentScreen; }
    NavigationController* navigationController() const;
    TabController* tabController() const;
    /// Of a container, the screen that it shows.
    virtual Screen* visibleChild() const { return nullptr; }

    PresentationStyle presentationStyle = PresentationStyle::fullScreen;
    bool prefersLightStatusBar = false;
    bool prefersStatusBarHidden = false;

    /// Shows `screen` over everything else, and returns it.
    template <std::derived_from<Screen> T>
    T* present(std::unique_ptr<T> screen, Animated animated = Animated::yes, Action completion = {})
    {
        T* const presented = screen.get();
        presentScreen(std::move(screen), animated, std::move(completion));
        return presented;
    }
    /// Closes the presentation that this screen is part of, with all above it. `completion` runs in any case.
    void dismiss(Animated animated = Animated::yes, Action completion = {});
    /// The screen presented directly over this one or its container.
    Screen* presentedScreen() const;
    /// The screen over which this one or its container was presented.
    Screen* presentingScreen() const;

    /// Asked before the back button or a back swipe pops the screen.
    virtual bool shouldPop(bool /*byGesture*/) { return true; }
    /// What Esc does: it presses the first of these that shows: an escape button, the bar's left item, the back
    /// button. Without any, it closes a page sheet.
    virtual void goBack();
    /// Of several that show, the one added last counts.
    void addEscapeButton(QAbstractButton* button) { m_escapeButtons.prepend(button); }

protected:
    /// Builds the screen's views. Its size, safe area and containers are known by now.
    virtual void viewDidLoad() {}
    /// The size or the safe area has changed: the place to set frames by hand.
    virtual void viewDidLayout() {}
    virtual void viewWillAppear() {}
    virtual void viewDidAppear() {}
    virtual void viewWillDisappear() {}
    virtual void viewDidDisappear() {}
    /// The screen has really left its stack, by whatever way.
    virtual void didPop() {}
    /// The screen is about to be presented or dismissed, and says how that is timed.
    virtual TransitionTiming beginPresentation(bool /*isComing*/) { return {}; }
    /// Draws an overlay's way in and out, from 0 (gone) to 1 (there). It fades unless told otherwise.
    virtual void showPresentation(double progress);

    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    friend class NavigationController;
    friend class PhoneWindow;
    friend class TabController;

    enum class Appearance { gone, coming, there, going };

    void presentScreen(std::unique_ptr<Screen> screen, Animated animated, Action completion);
    const Screen& outermostScreen() const;
    void beginAppearance(bool isComing);
    void endAppearance();
    /// What the window's or a container's own bars cover of this screen.
    void setOuterInsets(const QMargins& insets);
    virtual void updateInsets();

    QPointer<NavigationBar> m_navigationBar;
    QPointer<EmptyView> m_emptyView;
    QList<QPointer<QAbstractButton>> m_escapeButtons;
    Screen* m_parentScreen = nullptr;
    QMargins m_outerInsets;
    Appearance m_appearance = Appearance::gone;
    bool m_isViewLoaded = false;
    bool m_isNavigationBarHidden = false;
};
