/*
 * Turns a small presentation state into a widget laid over the content. The manager holds text,
 * kind and visibility and sends a single signal for all of them. The modifier answers that signal
 * by discarding its pane and, if the HUD is presented, building a new one from the manager's
 * current fields. Those fields must therefore be set before `setPresented`, which is the call that
 * announces them.
 */
#include "QFShareLib/Kit/HUDManager.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/UI/Toast.h"
#include "QFShareLib/Kit/LoginMetrics.h"
#include "QFShareLib/Kit/NoticeParts.h"

namespace {

constexpr Duration kShowTime = 2s;
constexpr QMargins kTextPadding(24, 14, 24, 14);

} // namespace

void HUDManager::setPresented(bool isPresented)
{
    m_isPresented = isPresented;
    // Sent even when the value stays the same: a message that replaces one still on show reaches
    // the screen only this way.
    emit changed();
}

void HUDManager::show(const QString& text, QFHudProgressType kind)
{
    message = text;
    type = kind;
    setPresented(true);
    after(kShowTime, this, [this] { setPresented(false); });
}

void HUDManager::showLoading()
{
    message.clear();
    type = QFHudProgressType::loading;
    setPresented(true);
}

QFHUDPane::QFHUDPane(QWidget* parent, const HUDManager& hudManager) : View(parent)
{
    if (hudManager.type == QFHudProgressType::loading) {
        setObjectName("hudLoading");
        resize(makeWaitPanel(this)->size());
        return;
    }
    setObjectName("hudText");
    setBackdrop({withAlpha(Qt::black, 0.7), loginCornerRadius});
    // On a screen 375 wide this leaves 375 - 48 - 32 = 295 for the text.
    const int room = DeviceProfile::screenSize().shrunkBy(kTextPadding).width() - 2 * rowHorizontalInset;
    Label* label = makeNoticeLabel(this, hudManager.message, systemFont(16, hudFontWeight), room);
    label->move(kTextPadding.left(), kTextPadding.top());
    resize(label->size().grownBy(kTextPadding));
}

HUDViewModifier::HUDViewModifier(QWidget* content, HUDManager& hudManager) : QWidget(content)
{
    // The overlay fills the content, so without this it would swallow the taps meant for the
    // controls beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    fillParent(this);
    const auto refresh = [this, &hudManager] {
        delete m_pane;
        if (!hudManager.isPresented())
            return;
        m_pane = new QFHUDPane(this, hudManager);
        centerPane();
        m_pane->show();
        // Siblings added since the last change would otherwise cover the pane.
        raise();
    };
    connect(&hudManager, &HUDManager::changed, this, refresh);
    refresh();
}

void HUDViewModifier::resizeEvent(QResizeEvent*)
{
    centerPane();
}

void HUDViewModifier::centerPane()
{
    if (!m_pane)
        return;
    const QRect centred(QPoint((width() - m_pane->width()) / 2, (height() - m_pane->height()) / 2), m_pane->size());
    // The spinner covers the form on purpose; a message keeps clear of the button that the user taps next.
    m_pane->setGeometry(m_pane->objectName() == "hudText" ? clearOfControls(*m_pane, centred, rect()) : centred);
}
