/*
 * Lays out a bar by hand: the back button or a left item, right items from the edge inwards, and a
 * title in the room between them. The setters only record what is to be shown, and `arrange` is
 * the one place that turns this into geometry. It runs again whenever items, flags or the bar's
 * size change, so it must give the same result however often it is called. Swapped items pass
 * through `replace`, which hides the old ones and adopts the new.
 */
#include "Platform/UI/NavigationBar.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/Strings.h"

#include <QEvent>
#include <QPainter>

namespace {

constexpr int kBarHeight = 44;
constexpr int kEdgeMargin = 16;
constexpr int kItemGap = 8;
/// An image item is wider than its picture so that it is easy to hit; the picture still lines up with the margin.
constexpr int kImageItemOverhang = 12;

QSize itemSize(const QWidget& item)
{
    // An item without a valid hint keeps its present size. The limits win over the hint, so a
    // fixed size holds whatever the hint says.
    const QSize wanted = item.sizeHint().isValid() ? item.sizeHint() : item.size();
    return wanted.expandedTo(item.minimumSize()).boundedTo(item.maximumSize());
}

int edgeMargin(const QWidget& item)
{
    const auto* button = qobject_cast<const Button*>(&item);
    // Only a button without text that is at least as wide as the bar is high counts. It starts at
    // 16 - 12 = 4, other items at 16.
    const bool isImageItem = button && button->text().isEmpty() && itemSize(item).width() >= kBarHeight;
    return isImageItem ? kEdgeMargin - kImageItemOverhang : kEdgeMargin;
}

} // namespace

int NavigationBar::contentHeight()
{
    return kBarHeight;
}

NavigationBar::NavigationBar(QWidget* parent)
    : View(parent, {Theme::current().barBackground}),
      m_title(new Label(this, {}, systemFont(Theme::current().barTitleSize, QFont::Medium), Theme::current().barTint,
                        Qt::AlignCenter)),
      m_back(makeImageItem("back", Theme::current().backImage, platformText("back"), {}))
{
    setObjectName("navigationBar");
    // The top margin keeps the status bar's strip out of `contentsRect`, in which `arrange`
    // centres the items.
    setContentsMargins(0, DeviceProfile::statusBarHeight(), 0, 0);
    named(m_title, "title")->setMinimumScale(0.75);
}

void NavigationBar::setTitle(const QString& title)
{
    m_title->setText(title);
}

void NavigationBar::setTitleView(QWidget* view)
{
    // Null is allowed and brings the plain title back.
    replace({std::exchange(m_titleView, view)}, {view});
}

void NavigationBar::setLeftItem(QWidget* item)
{
    replace({std::exchange(m_leftItem, item)}, {item});
}

void NavigationBar::setRightItems(const QList<QWidget*>& items)
{
    replace(std::exchange(m_rightItems, items), items);
}

Button* NavigationBar::makeItem(const QString& objectName, const QString& title, Action onTap)
{
    auto* item = new Button(this, objectName, title, {.font = systemFont(16), .textColor = Theme::current().barTint},
                            std::move(onTap));
    item->setFixedHeight(kBarHeight);
    item->bar = Button::Bar::navigation;
    // Items stay hidden until `replace` puts them in the bar; the back button is shown by
    // `arrange` instead.
    item->hide();
    return item;
}

Button* NavigationBar::makeImageItem(const QString& objectName, const QString& imageName, const QString& label,
                                     Action onTap)
{
    Button* item = Button::icon(this, objectName, imageName, label, std::move(onTap));
    item->setFixedSize(kBarHeight, kBarHeight);
    item->bar = Button::Bar::navigation;
    item->hide();
    return item;
}

void NavigationBar::setHidesBackButton(bool hides)
{
    m_hidesBackButton = hides;
    arrange();
}

void NavigationBar::setHairlineColor(const QColor& color)
{
    m_hairline = color;
    update();
}

void NavigationBar::setCanGoBack(bool canGoBack)
{
    m_canGoBack = canGoBack;
    arrange();
}

void NavigationBar::replace(const QList<QWidget*>& oldItems, const QList<QWidget*>& newItems)
{
    // Old items are hidden before new ones are shown, so a widget that is in both lists ends up
    // visible. Null entries come from the setters that take a single widget.
    for (QWidget* item : oldItems) {
        if (item)
            item->hide();
    }
    for (QWidget* item : newItems) {
        if (item) {
            item->setParent(this);
            // Qt hides a widget when its parent changes, so it has to be shown explicitly.
            item->show();
            // The faint dimming suits bare titles and icons; a filled button dims as it does elsewhere.
            auto* button = qobject_cast<Button*>(item);
            if (button && button->look().backdrop.fill.style() == Qt::NoBrush)
                button->bar = Button::Bar::navigation;
        }
    }
    arrange();
}

void NavigationBar::arrange()
{
    const QRect area = contentsRect();
    const auto place = [&area](QWidget* item, int x, const QSize& size) {
        item->setGeometry({{x, area.top() + (area.height() - size.height()) / 2}, size});
    };

    m_back->setVisible(m_canGoBack && !m_hidesBackButton && !m_leftItem);
    int left = kEdgeMargin;
    // `isHidden` tells what was set on the button itself. `isVisible` would also be false while
    // the bar is not on screen, and the layout would lose the button.
    if (QWidget* item = m_back->isHidden() ? m_leftItem : m_back) {
        place(item, edgeMargin(*item), itemSize(*item));
        // `QRect::right` is the last column inside: an image item at 4 with a width of 44 gives
        // 47, so the title may start at 55.
        left = item->geometry().right() + kItemGap;
    }
    // On a bar 375 wide, a first image item ends at 371 and starts at 327, and the next one ends
    // at 319. Without right items the limit is 359.
    int right = width() - (m_rightItems.isEmpty() ? kEdgeMargin : edgeMargin(*m_rightItems.first()));
    for (QWidget* item : std::as_const(m_rightItems)) {
        place(item, right - itemSize(*item).width(), itemSize(*item));
        right = item->x() - kItemGap;
    }

    // The title is centred on the bar as long as the items leave it room.
    m_title->setVisible(!m_titleView);
    QWidget* title = m_titleView ? m_titleView : m_title;
    // The lower bound of 0 matters when the items on both sides meet and `right` falls below
    // `left`.
    const QSize size = itemSize(*title).boundedTo({std::max(0, right - left), area.height()});
    // With a width of 375, a left limit of 150 and a title 200 wide, the centre would put it at
    // 87, so it moves to 150. It cannot run past `right`, as its width was cut to the room.
    place(title, std::max(left, std::min((width() - size.width()) / 2, right - size.width())), size);
    // Below its siblings, a title view cannot cover the items or take their presses.
    title->lower();
}

bool NavigationBar::event(QEvent* event)
{
    // Qt posts a layout request to the parent when a child's size hint changes, so items that grow
    // or shrink are placed anew.
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
        arrange();
    return View::event(event);
}

void NavigationBar::paintEvent(QPaintEvent* event)
{
    View::paintEvent(event);
    // One pixel of the screen, whatever its scale.
    const double line = 1 / devicePixelRatioF();
    // At a pixel ratio of 2 the line is half a unit high, hence the rectangle in floating point.
    QPainter(this).fillRect(QRectF(0, height() - line, width(), line), m_hairline);
}
