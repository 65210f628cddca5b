/*
 * Keeps a stack of screens, with the covered ones waiting under the top one, and moves whole pages
 * to show a push, a pop or a drag from the left edge. A screen is first adopted, which gives it a
 * page, a bar and perhaps a swipe strip, and then stacked, which gives it its size and insets.
 * Pops, popping swipes included, meet in `unwind`, which shortens the list first and lets go of
 * the leaving screen only after the animation. After construction, changes to the list are made
 * inside `Transition::perform`, so the code there reads the top screen anew instead of relying on
 * what the caller saw.
 */
#include "Platform/UI/Navigation.h"

#include "Platform/UI/PhoneWindow.h"
#include "Platform/UI/Tabs.h"
#include "Platform/UI/Transition.h"

#include <QMouseEvent>

namespace {

constexpr int kSwipeEdgeWidth = 10;
// Share of the width that the drag must have covered at release for the screen to pop.
constexpr double kSwipeToPop = 0.35;
/// How far the covered screen moves while the upper one crosses the whole width.
constexpr double kParallax = 0.3;

/// The widget that carries a stacked screen together with its bar.
QWidget* pageOf(const Screen* screen)
{
    // Valid only after `adopt`, which makes the page the screen's parent.
    return screen->parentWidget();
}

} // namespace

/// An invisible strip along a page's left edge that drags the page away.
class NavigationController::BackSwipe : public QWidget {
public:
    BackSwipe(NavigationController& stack, Screen& screen) : QWidget(pageOf(&screen)), m_stack(stack), m_screen(screen)
    {
        setGeometry(0, 0, kSwipeEdgeWidth, stack.height());
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { m_startX = event->globalPosition().x(); }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!m_startX || !isOnTop())
            return;
        // `m_swiped` is still empty on the first move only, so `shouldPop` is asked once per drag.
        // A refusal clears the start, and the rest of the drag is ignored.
        if (!m_swiped && !m_screen.shouldPop(true))
            return m_startX.reset();
        // On a width of 400, a drag of 100 gives 0.25, and `slide` at 0.75 puts the upper page at
        // x = 100. Dragging left of the start counts as 0.
        m_swiped = std::clamp((event->globalPosition().x() - *m_startX) / m_stack.width(), 0.0, 1.0);
        below()->loadViewIfNeeded();
        m_stack.slide(below(), &m_screen, 1 - *m_swiped);
    }

    void mouseReleaseEvent(QMouseEvent*) override
    {
        if (!m_swiped)
            return;
        // The exchange empties `m_swiped` at once, so the next drag starts afresh, while the step
        // keeps its own copy of the value.
        Transition::perform(this, [this, swiped = *std::exchange(m_swiped, std::nullopt)] {
            if (!isOnTop())
                return;
            // Passing the share on lets the pop start where the drag ended: after 0.4, `unwind`
            // begins at progress 0.6.
            if (swiped >= kSwipeToPop)
                return m_stack.unwind(below(), Animated::yes, swiped);
            // Too short a drag runs back: after 0.2 the progress goes from 0.8 to 1. No appearance
            // calls are needed, since the drag never began a switch.
            Transition::run(
                this, Animated::yes,
                [this, swiped](double progress) { m_stack.slide(below(), &m_screen, 1 - swiped * (1 - progress)); },
                [this] { pageOf(below())->hide(); });
        });
    }

private:
    bool isOnTop() const { return m_stack.topScreen() == &m_screen; }
    // Call it only after `isOnTop`. The root has no strip, so a strip whose screen is on top has a
    // screen beneath it.
    Screen* below() const { return m_stack.m_screens.at(m_stack.m_screens.size() - 2); }

    NavigationController& m_stack;
    Screen& m_screen;
    std::optional<double> m_startX;
    std::optional<double> m_swiped;
};

NavigationController::NavigationController(std::unique_ptr<Screen> root)
{
    Screen* screen = root.release();
    // Adopting comes before stacking: the list is still empty here, and that is how `adopt` knows
    // the root, which gets neither strip nor back button.
    adopt(screen);
    stack(screen);
    pageOf(screen)->show();
}

void NavigationController::pushScreen(std::unique_ptr<Screen> pushed, Animated animated)
{
    Screen* screen = pushed.release();
    adopt(screen);
    Transition::perform(this, [this, screen, animated] {
        Screen* covered = topScreen();
        stack(screen);
        beginSwitch(covered, screen);
        Transition::run(
            this, isOnScreen() ? animated : Animated::no,
            [=, this](double progress) { slide(covered, screen, progress); },
            [=, this] { endSwitch(covered, screen); });
    });
}

void NavigationController::pop(Animated animated)
{
    // With the root alone the index is -1, `value` yields null, and `unwind` ignores a target that
    // is not in the list.
    Transition::perform(this, [this, animated] { unwind(m_screens.value(m_screens.size() - 2), animated); });
}

void NavigationController::popTo(Screen* screen, Animated animated)
{
    Transition::perform(this, [this, screen, animated] { unwind(screen, animated); });
}

void NavigationController::remove(Screen* screen)
{
    Transition::perform(this, [this, screen] {
        // `removeOne` comes last in the chain, so it runs only for a screen between root and top,
        // and a screen that is not in the stack is not released.
        if (screen != rootScreen() && screen != topScreen() && m_screens.removeOne(screen))
            release(screen);
    });
}

void NavigationController::adopt(Screen* screen)
{
    auto* page = new QWidget(this);
    page->hide();
    screen->setParent(page);
    screen->m_parentScreen = this;
    fillParent(screen);
    // The strip is made after the screen and before the bar joins the page, so it lies above the
    // screen but below the bar.
    if (!m_screens.isEmpty())
        new BackSwipe(*this, *screen);

    NavigationBar& bar = screen->navigationBar();
    bar.setParent(page);
    bar.setCanGoBack(!m_screens.isEmpty());
    bar.backButton()->onTap([this, screen] {
        if (screen->shouldPop(false) && screen == topScreen())
            pop();
    });
}

void NavigationController::stack(Screen* screen)
{
    m_screens << screen;
    updateInsets();
}

void NavigationController::release(Screen* screen)
{
    screen->didPop();
    screen->m_parentScreen = nullptr;
    discard(pageOf(screen));
}

void NavigationController::unwind(Screen* target, Animated animated, double swiped)
{
    // A null or unknown target would let the loop below run the list empty.
    if (!m_screens.contains(target) || target == topScreen())
        return;
    // With A, B, C, D and target A, D is taken off, C and B are released unseen, and D then slides
    // away from A.
    Screen* leaving = m_screens.takeLast();
    while (topScreen() != target)
        release(m_screens.takeLast());
    beginSwitch(leaving, target);
    Transition::run(
        this, isOnScreen() ? animated : Animated::no,
        [=, this](double progress) { slide(target, leaving, (1 - swiped) * (1 - progress)); },
        [=, this] {
            // The switch must end before the release, which discards the page that `endSwitch`
            // still hides.
            endSwitch(leaving, target);
            release(leaving);
        });
}

void NavigationController::beginSwitch(Screen* from, Screen* to)
{
    if (!isOnScreen())
        return;
    PhoneWindow::shared().resetFocus();
    from->beginAppearance(false);
    to->beginAppearance(true);
}

void NavigationController::endSwitch(Screen* from, Screen* to)
{
    pageOf(from)->hide();
    from->endAppearance();
    to->endAppearance();
    PhoneWindow::shared().updateStatusBar();
}

void NavigationController::slide(Screen* lower, Screen* upper, double progress)
{
    // On a width of 400, progress 0.5 puts the lower page at -60 and the upper one at 200.
    pageOf(lower)->move(qRound(-kParallax * progress * width()), 0);
    pageOf(upper)->move(qRound((1 - progress) * width()), 0);
    pageOf(lower)->show();
    pageOf(upper)->show();
}

void NavigationController::updateInsets()
{
    // The tab bar stays with the root; pushed screens cover it.
    QMargins pushedInsets = m_outerInsets;
    if (const TabController* tabs = tabController())
        pushedInsets.setBottom(tabs->m_outerInsets.bottom());
    for (Screen* screen : std::as_const(m_screens)) {
        pageOf(screen)->resize(size());
        screen->resize(size());
        screen->setOuterInsets(screen == rootScreen() ? m_outerInsets : pushedInsets);
    }
}
