#include "mattecraft/Sections/Main/Eraser/Controller/QFPreTitleView.h"

#include "Platform/UI/Gestures.h"
#include "QFCommonConst/Localization.h"
#include "mattecraft/Utils/Settings/QFAppSetting.h"

#include <QPainter>

/// Points down at rest, and up while the menu is open.
class QFPreTitleView::Arrow : public QWidget {
public:
    explicit Arrow(QWidget* parent) : QWidget(parent) { setFixedSize(m_image.deviceIndependentSize().toSize()); }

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
    makeTitleStackView(QFLang("cutout_type"));

    addItem(QFLang("portrait"), "title_item_people_normal");
    addItem(QFLang("items"), "title_item_product_normal");
    addItem(QFLang("graphics"), "title_item_stamp_normal");
    connect(m_menu, &Popup::willHide, this, [this] { m_arrow->turn(false); });
    addTapGesture(this, [this] { toggle(); });

    screen.navigationBar().setTitleView(this);
    hide();
}

void QFPreTitleView::makeTitleStackView(const QString& title)
{
    QHBoxLayout* row = makeRow(this, 4);
    row->setAlignment(Qt::AlignCenter);
    row->addWidget(new ImageView(this, imageNamed("title_bar_people"), ContentMode::center));
    // The Russian title is too long for the bar.
    if (!QFAppSetting::isRussian())
        row->addWidget(new Label(this, title, systemFont(14), Theme::current().secondaryText));
    row->addWidget(m_arrow);
}

void QFPreTitleView::addItem(const QString& title, const QString& imageName)
{
    const int type = int(m_menu->items().size()) + 1;
    m_menu->addItem(QString("cutoutType_%1").arg(type), title, imageNamed(imageName), [this, type] {
        if (currentType() != type)
            notify(onChoose, type);
    });
}

void QFPreTitleView::toggle()
{
    const std::optional<int> current = currentType();
    if (m_menu->isVisible() || !current)
        return m_menu->dismiss();
    for (int type = 0; Button * item : m_menu->items())
        item->setSelected(++type == *current);
    m_menu->showFrom(this);
    m_arrow->turn(true);
}
