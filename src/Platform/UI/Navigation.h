#pragma once

#include "Platform/UI/Screen.h"

/// A stack of screens, each under its own bar. The back button, Esc and a swipe from the left edge pop it.
class NavigationController : public Screen {
    Q_OBJECT
public:
    explicit NavigationController(std::unique_ptr<Screen> root);

    /// From the root up.
    const QList<Screen*>& screens() const { return m_screens; }
    Screen* rootScreen() const { return m_screens.first(); }
    Screen* topScreen() const { return m_screens.last(); }
    Screen* visibleChild() const override { return topScreen(); }

    template <std::derived_from<Screen> T>
    T* push(std::unique_ptr<T> screen, Animated animated = Animated::yes)
    {
        T* const pushed = screen.get();
        pushScreen(std::move(screen), animated);
        return pushed;
    }
    /// These three do not ask `shouldPop`. The root is never popped.
    void pop(Animated animated = Animated::yes);
    void popTo(Screen* screen, Animated animated = Animated::yes);
    void popToRoot(Animated animated = Animated::yes) { popTo(rootScreen(), animated); }
    /// Takes a screen out from between the root and the top.
    void remove(Screen* screen);

private:
    friend class TabController;
    class BackSwipe;

    void pushScreen(std::unique_ptr<Screen> screen, Animated animated);
    void adopt(Screen* screen);
    void stack(Screen* screen);
    void release(Screen* screen);
    /// Pops down to `target`, with the top screen already `swiped` of its way out.
    void unwind(Screen* target, Animated animated, double swiped = 0);
    void beginSwitch(Screen* from, Screen* to);
    void endSwitch(Screen* from, Screen* to);
    /// At 0 `upper` lies beyond the right edge, at 1 it covers `lower`.
    void slide(Screen* lower, Screen* upper, double progress);
    void updateInsets() override;

    QList<Screen*> m_screens;
};
