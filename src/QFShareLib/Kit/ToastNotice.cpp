#include "QFShareLib/Kit/ToastNotice.h"

#include "Platform/UI/PhoneWindow.h"
#include "Platform/UI/Toast.h"
#include "QFShareLib/Configuration.h"
#include "QFShareLib/Kit/LoginHelpers.h"
#include "QFShareLib/Kit/NoticeParts.h"

namespace {

constexpr Duration kFade = 200ms;
/// What a notice's text leaves free of the screen's width.
constexpr int kTextMargin = 82;

constexpr QSize kTextPadding(50, 30);
constexpr int kTipPadding = 18;
constexpr int kBubbleHeight = 27;
/// Directly below the bubble, or above it for a tip that points up.
constexpr QRect kTipArrow(10, kBubbleHeight, 8, 7);
/// From the corner that a tip is shown at to the top of its bubble, which leaves the arrow's point one below the
/// corner.
constexpr int kTipRise = 33;

QFNoticeWindow* showCentered(QFNoticeWindow* notice)
{
    notice->move(contentRect(notice->size(), notice->parentWidget()->rect(), ContentMode::center).topLeft().toPoint());
    notice->show();
    return notice;
}

int roomForText()
{
    return PhoneWindow::shared().width() - kTextMargin;
}

void hideAfter(Duration delay, QFNoticeWindow* notice)
{
    after(delay, notice, [notice] { notice->fadeOut(); });
}

} // namespace

QFNoticeWindow::QFNoticeWindow(const QString& objectName) : View(&PhoneWindow::shared())
{
    setObjectName(objectName);
}

void QFNoticeWindow::fadeIn()
{
    setOpacity(this, 0);
    m_fade.start(kFade, [this](double progress) { setOpacity(this, progress); });
}

void QFNoticeWindow::fadeOut()
{
    if (!std::exchange(m_isLeaving, true))
        m_fade.start(
            kFade, [this](double progress) { setOpacity(this, 1 - progress); }, [this] { discard(this); });
}

void QFNoticeWindow::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

QFNoticeWindow* ToastNotice::showWait()
{
    auto* notice = new QFNoticeWindow("waitNotice");
    notice->resize(makeWaitPanel(notice)->size());
    notice->fadeIn();
    return showCentered(notice);
}

QFNoticeWindow* ToastNotice::showText(const QString& text, Duration delay)
{
    auto* notice = new QFNoticeWindow("textNotice");
    notice->setBackdrop(noticeBackdrop());
    Label* label = makeNoticeLabel(notice, text, systemFont(16, QFont::Bold), roomForText());
    notice->resize(label->size() + kTextPadding);
    label->move(kTextPadding.width() / 2, kTextPadding.height() / 2);
    hideAfter(delay, notice);
    showCentered(notice);
    // Clear of the form, whose button the user taps next.
    const QWidget* window = notice->parentWidget();
    notice->setGeometry(clearOfControls(*notice, notice->geometry(), window->rect().adjusted(0, 44, 0, -34)));
    return notice;
}

namespace {

QFNoticeWindow* makeTip(const QString& text, bool pointsUp, const QColor& background, const QString& arrowImageName)
{
    ToastNotice::clearAll();
    const QFCustomUIMaker& theme = loginTheme();
    auto* notice = new QFNoticeWindow("tipNotice");
    notice->setAttribute(Qt::WA_TransparentForMouseEvents);

    QImage arrow = loginBundleImage(arrowImageName.isEmpty() ? "tipsRowIcon" : arrowImageName);
    if (pointsUp)
        arrow = arrow.mirrored(false, true);
    const QRect arrowPlace = pointsUp ? QRect(kTipArrow.x(), 0, kTipArrow.width(), kTipArrow.height()) : kTipArrow;
    named(new ImageView(notice, arrow, ContentMode::fill), "tipArrow")->setGeometry(arrowPlace);

    Label* bubble = makeNoticeLabel(notice, text, systemFont(12, QFont::Bold), roomForText());
    bubble->setTextColor(theme.privacyTipsLabelTextColor);
    bubble->setBackdrop({background.isValid() ? background : theme.privacyTipsBackgroundColor, 4});
    bubble->resize(bubble->width() + kTipPadding, kBubbleHeight);
    if (pointsUp)
        bubble->move(0, kTipArrow.height());
    notice->resize(bubble->width(), kBubbleHeight + kTipArrow.height());
    hideAfter(ToastNotice::kDefaultDelay, notice);
    return notice;
}

} // namespace

QFNoticeWindow* ToastNotice::showTipBelow(const QString& text, const QPoint& corner)
{
    QFNoticeWindow* notice = makeTip(text, true, {}, {});
    notice->move(corner);
    notice->show();
    return notice;
}

QFNoticeWindow* ToastNotice::showTip(const QString& text, const QPoint& corner, const QColor& background,
                                     const QString& arrowImageName)
{
    QFNoticeWindow* notice = makeTip(text, false, background, arrowImageName);
    notice->move(corner.x(), corner.y() - kTipRise);
    notice->show();
    return notice;
}

void ToastNotice::clearAll()
{
    for (QFNoticeWindow* notice : PhoneWindow::shared().findChildren<QFNoticeWindow*>(Qt::FindDirectChildrenOnly))
        discard(notice);
}

void ToastNotice::hideAnimated(QFNoticeWindow* notice)
{
    if (notice)
        notice->fadeOut();
}
