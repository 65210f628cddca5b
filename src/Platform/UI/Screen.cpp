/*
 * Runs a screen's life cycle and works out its safe area. beginAppearance and endAppearance step
 * through the appearance states, call the hooks and then do the same for the visible child.
 * Presenting, dismissing and finding neighbours go to the shared PhoneWindow, mostly in the name
 * of the outermost container. Outer insets and the screen's own bar add up to the contents
 * margins, whose change leads back to viewDidLayout.
 */
#include "Platform/UI/Screen.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/UI/EmptyView.h"
#include "Platform/UI/Navigation.h"
#include "Platform/UI/PhoneWindow.h"
#include "Platform/UI/Tabs.h"

#include <QMouseEvent>

namespace {

template <typename Container>
Container* enclosing(const Screen& screen)
{
    // Starts at the parent, so a container never finds itself, and the nearest match wins.
    for (Screen* parent = screen.parentScreen(); parent; parent = parent->parentScreen()) {
        if (auto* container = qobject_cast<Container*>(parent))
            return container;
    }
    return nullptr;
}

} // namespace

Screen::Screen() : View(nullptr, {Qt::white}), m_navigationBar(new NavigationBar(this))
{
    m_navigationBar->hide();
    resize(DeviceProfile::screenSize());
}

Screen::~Screen()
{
    // Lets an edit end without reaching handlers of a screen that is half destroyed.
    if (QWidget* focused = focusWidget(); focused && isAncestorOf(focused))
        focused->blockSignals(true);
    // The pointer is guarded, so this does nothing where the bar has gone already.
    delete m_navigationBar;
}

void Screen::loadViewIfNeeded()
{
    // The flag is set before the hooks run, so a nested call does not build the views twice.
    if (std::exchange(m_isViewLoaded, true))
        return;
    viewDidLoad();
    viewDidLayout();
}

bool Screen::isOnScreen() const
{
    return m_appearance == Appearance::coming || m_appearance == Appearance::there;
}

void Screen::setNavigationBarHidden(bool isHidden)
{
    m_isNavigationBarHidden = isHidden;
    updateInsets();
}

EmptyView& Screen::emptyView()
{
    if (!m_emptyView) {
        m_emptyView = new EmptyView(this);
        m_emptyView->setGeometry(contentsRect());
    }
    return *m_emptyView;
}

NavigationController* Screen::navigationController() const
{
    return enclosing<NavigationController>(*this);
}

TabController* Screen::tabController() const
{
    return enclosing<TabController>(*this);
}

const Screen& Screen::outermostScreen() const
{
    return m_parentScreen ? m_parentScreen->outermostScreen() : *this;
}

void Screen::presentScreen(std::unique_ptr<Screen> screen, Animated animated, Action completion)
{
    PhoneWindow::shared().present(std::move(screen), animated, std::move(completion));
}

void Screen::dismiss(Animated animated, Action completion)
{
    PhoneWindow::shared().dismiss(outermostScreen(), animated, std::move(completion));
}

Screen* Screen::presentedScreen() const
{
    return PhoneWindow::shared().neighbourOf(outermostScreen(), 1);
}

Screen* Screen::presentingScreen() const
{
    return PhoneWindow::shared().neighbourOf(outermostScreen(), -1);
}

void Screen::goBack()
{
    auto buttons = m_escapeButtons;
    // A left item that is no button casts to null and is skipped, as is an escape button that has
    // been deleted.
    buttons << qobject_cast<QAbstractButton*>(navigationBar().leftItem()) << navigationBar().backButton();
    for (const auto& button : buttons) {
        if (button && button->isVisible())
            return button->click();
    }
    // The outermost screen carries the style, since a whole container is presented, not the screen
    // within it.
    if (outermostScreen().presentationStyle == PresentationStyle::pageSheet)
        dismiss();
}

void Screen::showPresentation(double progress)
{
    setOpacity(this, progress);
}

void Screen::resizeEvent(QResizeEvent*)
{
    if (m_emptyView)
        m_emptyView->setGeometry(contentsRect());
    if (m_isViewLoaded)
        viewDidLayout();
}

void Screen::mousePressEvent(QMouseEvent* event)
{
    // A touch beside a field ends its editing.
    setFocus();
    event->accept();
}

void Screen::beginAppearance(bool isComing)
{
    // A repeated call ends here and does not reach the child either. A screen turned back while
    // still coming goes straight to going, so it gets viewWillDisappear and viewDidDisappear
    // without ever having had viewDidAppear.
    if (isComing == isOnScreen())
        return;
    loadViewIfNeeded();
    m_appearance = isComing ? Appearance::coming : Appearance::going;
    if (isComing)
        viewWillAppear();
    else
        viewWillDisappear();
    if (Screen* child = visibleChild())
        child->beginAppearance(isComing);
}

void Screen::endAppearance()
{
    if (m_appearance == Appearance::coming) {
        m_appearance = Appearance::there;
        viewDidAppear();
    } else if (m_appearance == Appearance::going) {
        m_appearance = Appearance::gone;
        viewDidDisappear();
    }
    if (Screen* child = visibleChild())
        child->endAppearance();
}

void Screen::setOuterInsets(const QMargins& insets)
{
    m_outerInsets = insets;
    updateInsets();
}

void Screen::updateInsets()
{
    const bool hasBar = qobject_cast<NavigationController*>(m_parentScreen) && !m_isNavigationBarHidden;
    // With an outer top of 20 and a bar of 44, say, the content starts at 64. The bar itself is 64
    // high from the very top, and its own margin of 20 keeps its items clear of the covered part.
    const QMargins insets = m_outerInsets + QMargins(0, hasBar ? NavigationBar::contentHeight() : 0, 0, 0);
    m_navigationBar->setContentsMargins(0, m_outerInsets.top(), 0, 0);
    m_navigationBar->setGeometry(0, 0, width(), m_outerInsets.top() + NavigationBar::contentHeight());
    m_navigationBar->setVisible(hasBar);
    // Qt follows this with a resize event, which lays the screen out again.
    setContentsMargins(insets);
}
