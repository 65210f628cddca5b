/*
 * Slides a panel of login choices up over a dimmed page and passes the user's choice to a
 * delegate. One progress value drives the whole effect: showContent turns it into the dimming and
 * the panel's position, showOver runs it forwards, and dismiss runs it backwards before discarding
 * the sheet. QQ and Apple go through checkAgreement first, while the phone choice is passed on at
 * once.
 */
#include "QFShareLib/Classic/Compact/QFCompactLoginWaysView.h"

#include "Platform/UI/Screen.h"
#include "QFShareLib/Classic/Compact/CompactStyle.h"
#include "QFShareLib/Core/SocialLogins.h"
#include "QFShareLib/Kit/LoginHelpers.h"
#include "QFShareLib/Kit/LoginMetrics.h"
#include "QFShareLib/Kit/ToastNotice.h"

namespace {

constexpr Duration kSlide = 250ms;
constexpr int kPanelHeight = 238;
/// The panel's lower corners stay below the screen by this much.
constexpr int kCornerRadius = 14;
constexpr int kTitleCenter = 28;
constexpr int kLineTop = 53;
constexpr int kWayTop = kLineTop + 33;
constexpr int kWaySide = 46;
/// From the middle of the panel to the outer buttons.
constexpr int kWayGap = 59;

bool offersQQ()
{
    const QList<SocialLogin> logins = offeredSocialLogins(SocialRow::classic);
    return std::ranges::count(logins, QFLoginType::QQ, &SocialLogin::loginType) > 0;
}

} // namespace

void QFCompactLoginWaysView::showOver(Screen& page, QFCompactLoginWaysViewDelegate& delegate)
{
    ToastNotice::clearAll();
    // The sheet becomes a child of the page, so it goes with the page if dismiss has not discarded
    // it before.
    auto* sheet = new QFCompactLoginWaysView(page, delegate);
    // Puts the panel below the screen before the sheet is shown. Otherwise it could appear for a
    // moment at the top, where it was created.
    sheet->showContent(0);
    sheet->show();
    sheet->m_slide.start(kSlide, [sheet](double progress) { sheet->showContent(progress); });
}

QFCompactLoginWaysView::QFCompactLoginWaysView(Screen& page, QFCompactLoginWaysViewDelegate& delegate)
    : View(&page), m_contentView(new View(this, {Qt::white, kCornerRadius}))
{
    setObjectName("loginWays");
    setGeometry(page.rect());
    // The panel needs its full size before it is filled, because addAgreement places the check box
    // by the panel's height.
    named(m_contentView, "loginWaysPanel")->resize(width(), kPanelHeight + keyWindowSafeAreaBottom());

    auto* title = new Label(m_contentView, "选择登录方式", systemFont(14), CompactStyle::kTextColor, Qt::AlignCenter);
    title->setGeometry(0, 0, width(), 2 * kTitleCenter);
    page.addEscapeButton(
        CompactStyle::addCloseButton(*m_contentView, "loginWaysClose", 12, 7, kTitleCenter, [this] { dismiss(); }));
    (new View(m_contentView, {QColor(0xEEEEEE)}))->setGeometry(0, kLineTop, width(), 1);
    addWays(delegate);
    m_checkBtn = CompactStyle::addAgreement(*m_contentView, "loginWaysCheckBox");
}

void QFCompactLoginWaysView::addWays(QFCompactLoginWaysViewDelegate& delegate)
{
    const auto add = [this](const QString& name, const QString& image, const QString& label, int x, Action onTap) {
        Button::icon(m_contentView, name, image, label, std::move(onTap))->setGeometry(x, kWayTop, kWaySide, kWaySide);
    };
    // On a page 390 wide the middle is 195, so QQ starts at 195 - 59 - 46 = 90, the phone at 195 -
    // 23 = 172 and Apple at 195 + 59 = 254. Without QQ the phone takes the place at 90, which
    // keeps the two remaining buttons even about the middle.
    const int middle = width() / 2;
    const int left = middle - kWayGap - kWaySide;
    if (offersQQ()) {
        add("wayQQ", "qq", "QQ", left, [this, &delegate] {
            if (checkAgreement())
                delegate.waysViewQQLogin();
        });
    }
    add("wayPhone", "compactPhone", "手机号", offersQQ() ? middle - kWaySide / 2 : left,
        [&delegate] { delegate.waysViewPhoneLogin(); });
    add("wayApple", "mac", "Apple", middle + kWayGap, [this, &delegate] {
        if (checkAgreement())
            delegate.waysViewAppleLogin();
    });
}

// Shows the tip itself when the box is not ticked, so a caller only has to stop on false.
bool QFCompactLoginWaysView::checkAgreement() const
{
    if (!m_checkBtn->isSelected())
        CompactStyle::showPrivacyTip(CompactStyle::tipCornerAt(*m_checkBtn), loginText("key_check_privacypolicy"));
    return m_checkBtn->isSelected();
}

void QFCompactLoginWaysView::showContent(double progress)
{
    setBackground(withAlpha(Qt::black, 0.5 * progress));
    // At 0 the panel's top lies on the lower edge of the sheet. At 1 a panel of 238 + 34 = 272 has
    // risen by 272 - 14 = 258, which leaves its lower 14 out of sight.
    m_contentView->move(0, height() - qRound((m_contentView->height() - kCornerRadius) * progress));
}

void QFCompactLoginWaysView::dismiss()
{
    ToastNotice::clearAll();
    // The sheet must last until the slide has ended, as each step still moves its panel. It is
    // therefore discarded in the closing callback and not right here.
    m_slide.start(
        kSlide, [this](double progress) { showContent(1 - progress); }, [this] { discard(this); });
}

void QFCompactLoginWaysView::mousePressEvent(QMouseEvent* event)
{
    // An ignored press would travel on to the page, which is the parent. Accepting it keeps the
    // covered page out of reach, and a tap beside the panel does not close the sheet.
    event->accept();
}
