/*
 * Puts a tappable title into the screen's navigation bar and drops a menu of three cut-out types
 * from it. The view keeps no chosen type of its own: it asks currentType on a tap to mark the
 * menu, and again when an item is picked, so the owner's answer decides what counts as a change.
 * Both callbacks are plain members, and currentType must be set before the first tap, since
 * calling an empty std::function throws.
 */
#include "mattecraft/Sections/Main/Eraser/Controller/QFPreTitleView.h"

#include "Platform/UI/Gestures.h"
#include "QFCommonConst/Localization.h"
#include "mattecraft/Utils/Settings/QFAppSetting.h"

#include <QPainter>

/// Points down at rest, and up while the menu is open.
class QFPreTitleView::Arrow : public QWidget {
public:
    // The picture is already loaded here, because member initialisers run before the constructor's
    // body. Its device-independent size is used, so 48 pixels at a ratio of 2 take up 24 units.
    explicit Arrow(QWidget* parent) : QWidget(parent) { setFixedSize(m_image.deviceIndependentSize().toSize()); }

    // The start angle is read at the call, so a turn that reverses an unfinished one sets out from
    // the angle now shown instead of jumping.
    void turn(bool isUp)
    {
        m_turning.start(250ms, [this, from = m_degrees, to = isUp ? 0 : kDown](double progress) {
            m_degrees = std::lerp(from, to, progress);
            update();
        });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QPointF center = QRectF(rect()).center();
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Rotation goes round the painter's origin, so the origin moves to the middle first, and
        // drawing at -center puts the picture back around it.
        painter.translate(center);
        painter.rotate(m_degrees);
        painter.drawImage(-center, m_image);
    }

private:
    static constexpr double kDown = 180;

    const QImage m_image = imageNamed("title_arrow_up");
    double m_degrees = kDown;
    Animation m_turning;
};

namespace {

PopupStyle menuStyle()
{
    PopupStyle style = PopupMenu::defaultStyle();
    style.maximumWidth = 350;
    style.shadow = QColor::fromRgbF(0.68F, 0.68F, 0.68F, 0.3F);
    return style;
}

} // namespace

QFPreTitleView::QFPreTitleView(Screen& screen)
    : View(&screen), m_arrow(new Arrow(this)), m_menu(new PopupMenu(&screen, menuStyle()))
{
    named(this, "cutoutType", QFLang("cutout_type"));
    setFixedSize(200, 40);
    QWidget* stack = makeTitleStackView(QFLang("cutout_type"));

    addItem(QFLang("portrait"), "title_item_people");
    addItem(QFLang("items"), "title_item_product");
    addItem(QFLang("graphics"), "title_item_stamp");
    // The turn back hangs on the menu's own signal, so toggle() only has to turn the arrow up.
    connect(m_menu, &Popup::willHide, this, [this] { m_arrow->turn(false); });
    // The title row alone answers a tap; the rest of the view is room for it to grow.
    addTapGesture(stack, [this] { toggle(); });

    screen.navigationBar().setTitleView(this);
    hide();
}

QWidget* QFPreTitleView::makeTitleStackView(const QString& title)
{
    auto* stack = named(new View(this), "cutoutTypeStack", title);
    makeRow(this)->addWidget(stack, 0, Qt::AlignCenter);
    QHBoxLayout* row = makeRow(stack, 4);
    row->addWidget(new ImageView(stack, imageNamed("title_bar_people"), ContentMode::center));
    // The Russian title is too long for the bar.
    if (!QFAppSetting::isRussian())
        row->addWidget(new Label(stack, title, systemFont(14), Theme::current().secondaryText));
    row->addWidget(m_arrow);
    return stack;
}

void QFPreTitleView::addItem(const QString& title, const QString& imageName)
{
    // Numbers follow the order of the calls: the first item finds an empty menu and becomes 0 + 1
    // = 1. Reordering the calls in the constructor would change what onChoose reports.
    const int type = int(m_menu->items().size()) + 1;
    m_menu->addItem(
        QString("cutoutType_%1").arg(type), title, imageNamed(imageName + "_normal"),
        [this, type] {
            // Picking the marked type again reports nothing. An empty optional differs from every
            // number, so a choice made when there is no current type is reported.
            if (currentType() != type)
                notify(onChoose, type);
        },
        imageNamed(imageName + "_selected"));
}

void QFPreTitleView::toggle()
{
    const std::optional<int> current = currentType();
    if (m_menu->isVisible() || !current)
        return m_menu->dismiss();
    // The counter rises before the comparison, so the first button is checked against 1. With a
    // current type of 2, the second button alone is selected.
    for (int type = 0; Button * item : m_menu->items())
        item->setSelected(++type == *current);
    m_menu->showFrom(this);
    m_arrow->turn(true);
}
