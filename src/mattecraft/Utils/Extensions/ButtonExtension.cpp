/*
 * Adds a larger press area, a busy state and numbered image positions to existing buttons, and
 * makes two bar buttons. The larger area is a separate `TouchArea`, found again through a property
 * of the button; it follows the button's events to keep its place and hands presses on. The busy
 * state is kept on the button too, as a stored title and a `Spinner` child, so only a button that
 * went through `startQueryAnimate` gets a title back from `stopQueryAnimate`.
 */
#include "mattecraft/Utils/Extensions/ButtonExtension.h"

#include "QFCommonConst/Localization.h"

#include <QEvent>

namespace {

constexpr char kStoredTitle[] = "curBtnTitle";
constexpr char kTouchArea[] = "touchArea";

/// A widget gets no press outside its frame, so an invisible sibling lies under the button and passes presses on.
class TouchArea : public QAbstractButton {
public:
    explicit TouchArea(QAbstractButton* button) : m_button(button)
    {
        setFocusPolicy(Qt::NoFocus);
        button->installEventFilter(this);
        // The area is a child of the button's parent, so deleting the button alone would leave it
        // behind.
        connect(button, &QObject::destroyed, this, [this] { discard(this); });
        // `setDown` only shows the pressed state; the button's action comes from `click` below.
        connect(this, &QAbstractButton::pressed, button, [button] { button->setDown(true); });
        connect(this, &QAbstractButton::released, button, [button] { button->setDown(false); });
        connect(this, &QAbstractButton::clicked, button, &QAbstractButton::click);
    }

    QMargins margins() const { return {m_size, m_size, m_size, m_size}; }

    void setSize(int size)
    {
        m_size = size;
        follow();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::HideToParent:
        case QEvent::ParentChange:
        case QEvent::ZOrderChange:
        case QEvent::EnabledChange:
            follow();
            break;
        default:
            break;
        }
        // The events are only watched; returning true would keep them from the button.
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        // A gesture that takes the press over lets this go without a signal.
        if (std::exchange(m_wasDown, isDown()) && !isDown() && m_button)
            m_button->setDown(false);
    }

private:
    void follow()
    {
        if (!m_button)
            return;
        // `setParent` hides a widget, so this comes before `setVisible`. While the button has no
        // parent there is nowhere to put a sibling, and a later `ParentChange` leads back here.
        if (parentWidget() != m_button->parentWidget())
            setParent(m_button->parentWidget());
        if (!parentWidget())
            return;
        // An 11 by 11 button with a size of 20 gets an area of 51 by 51.
        setGeometry(m_button->geometry() + margins());
        stackUnder(m_button);
        // `isHidden` is the button's own state; `isVisible` would also be false while a parent is
        // not shown yet.
        setVisible(!m_button->isHidden() && m_button->isEnabled());
    }

    QPointer<QAbstractButton> m_button;
    int m_size = 0;
    bool m_wasDown = false;
};

TouchArea* touchAreaOf(const QAbstractButton* button)
{
    // The cast relies on `expandSize` storing nothing but a `TouchArea` here. A missing property
    // or a deleted area gives null.
    return static_cast<TouchArea*>(button->property(kTouchArea).value<QPointer<QObject>>().data());
}

Button* makeBarItem(QWidget* parent, const QString& name, const QImage& image, const QString& label, Action handler)
{
    auto* item = new Button(parent, name, {}, {.image = image}, std::move(handler));
    item->setAccessibleName(label);
    item->setFixedSize(44, 44);
    return item;
}

} // namespace

void expandSize(QAbstractButton* button, int size)
{
    if (!touchAreaOf(button))
        button->setProperty(kTouchArea, QVariant::fromValue(QPointer<QObject>(new TouchArea(button))));
    touchAreaOf(button)->setSize(size);
}

QRect expandRect(const QAbstractButton* button)
{
    const TouchArea* area = touchAreaOf(button);
    // In the button's own coordinates, so a size of 20 starts the rectangle at (-20, -20).
    return area ? button->rect() + area->margins() : button->rect();
}

void startQueryAnimate(Button* button)
{
    // A hidden spinner is still found and used again. The title is stored only when the spinner is
    // made, so a second start while busy does not replace it with the blank text.
    if (!activityIndicator(button)) {
        button->setProperty(kStoredTitle, button->text());
        makeRow(button)->addWidget(new Spinner(button, Qt::white), 0, Qt::AlignCenter);
    }
    button->setText({});
    activityIndicator(button)->show();
    button->setEnabled(false);
}

void stopQueryAnimate(Button* button)
{
    if (Spinner* spinner = activityIndicator(button)) {
        spinner->hide();
        button->setText(button->property(kStoredTitle).toString());
    }
    button->setEnabled(true);
}

Spinner* activityIndicator(const Button* button)
{
    return button->findChild<Spinner*>();
}

void layoutButtonWithEdgeInsetsStyle(Button* button, int style, int imageTitleSpace)
{
    using enum Button::ImagePosition;
    static constexpr Button::ImagePosition kPositions[] = {left, right, top, bottom};
    // Style 2 puts the image on top with the given space; 4 or -1 falls back to the left with
    // none. `std::ssize` is signed, which keeps the comparison with `style` signed.
    const bool isKnown = style >= 0 && style < std::ssize(kPositions);
    button->setImagePosition(isKnown ? kPositions[style] : left, isKnown ? imageTitleSpace : 0);
}

Button* creatWhiteBarMoreInfoItem(QWidget* parent, bool isBlackStyle, Action handler)
{
    const QImage image = imageNamed("threeDot_white");
    return makeBarItem(parent, "moreInfo", isBlackStyle ? tinted(image, Qt::black) : image, QFLang("key_bar_more"),
                       std::move(handler));
}

Button* creatAddButtonItem(QWidget* parent, Action handler)
{
    Button* item =
        makeBarItem(parent, "add", imageNamed("send_topic_add", {25, 25}), QFLang("key_bar_add"), std::move(handler));
    item->setContentsMargins(4, 4, 0, 0);
    return item;
}
