/*
 * Finds the screen to present or push on, builds buttons, shows a placeholder for failed loading,
 * rounds chosen corners and hashes text. The placeholder is a child object of the view it covers
 * and is found again among that view's children, so no caller has to hold it. Rounding builds one
 * outline from the view's bounds and hands it to a graphics effect that erases what lies outside.
 */
#include "mattecraft/Utils/Extensions/UIKitExtension.h"

#include "Platform/Core/Crypto.h"
#include "Platform/UI/Navigation.h"
#include "Platform/UI/PhoneWindow.h"
#include "QFCommonConst/QFCommonConst.h"

#include <QEvent>
#include <QGraphicsEffect>
#include <QPainter>
#include <QPainterPath>

namespace {

/// Its three parts lie directly in the host, so that the space between them stays the host's to press and scroll.
class NetworkErrorView : public QObject {
public:
    NetworkErrorView(QWidget* host, Action retry)
        : QObject(host), m_host(host), m_picture(new ImageView(host, imageNamed("erasererror"))),
          m_message(new Label(host, QFLang("key_networkTip"), systemFont(14, QFont::Medium), QFRGBHexColor(0xACACAC),
                              Qt::AlignCenter)),
          m_reload(new Button(host, "networkErrorReload", QFLang("key_reload"),
                              {.font = systemFont(14, QFont::Medium),
                               .textColor = Qt::white,
                               .backdrop = {Theme::current().accent, 4}}))
    {
        m_message->setWordWrap(true);
        m_reload->setContentsMargins(20, 5, 20, 5);
        // The placeholder goes before `retry` runs, so a retry that fails at once can put up a new
        // one without losing it.
        m_reload->onTap([host, retry = std::move(retry)] {
            removeNetworkErrorView(host);
            notify(retry);
        });
        host->installEventFilter(this);
        arrange();
        // Children added to a parent that is already visible stay hidden until shown.
        for (QWidget* part : parts())
            part->show();
    }

    std::array<QWidget*, 3> parts() const { return {m_message, m_picture, m_reload}; }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            arrange();
        return false;
    }

private:
    // Centres the message and hangs the other parts on it, with gaps of 14 above and 28 below. In
    // a host of 320 by 600 with a message 20 high, the message starts at 290, the picture at 174
    // and the button at 338.
    void arrange()
    {
        constexpr QSize kPicture(110, 102);
        const int width = m_host->width();
        const int height = m_message->heightForWidth(width);
        const int top = (m_host->height() - height) / 2;
        const QSize button = m_reload->sizeHint();
        m_message->setGeometry(0, top, width, height);
        m_picture->setGeometry({{(width - kPicture.width()) / 2, top - 14 - kPicture.height()}, kPicture});
        m_reload->setGeometry({{(width - button.width()) / 2, top + height + 28}, button});
    }

    QWidget* m_host;
    ImageView* m_picture;
    Label* m_message;
    Button* m_reload;
};

/// Unlike a widget's own mask, this has smooth edges.
class PathMask : public QGraphicsEffect {
public:
    PathMask(QWidget* view, const QPainterPath& path) : QGraphicsEffect(view), m_path(path) {}

protected:
    void draw(QPainter* painter) override
    {
        QPoint offset;
        QImage picture = sourcePixmap(Qt::LogicalCoordinates, &offset, NoPad)
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (picture.isNull())
            return;
        // Under the default odd-even rule the path cuts a hole in the rectangle, leaving only its
        // surroundings to be erased. That needs an `m_path` without overlaps, since an area it
        // covers twice would be erased too.
        QPainterPath outside;
        outside.addRect(sourceBoundingRect().united(m_path.boundingRect()));
        outside.addPath(m_path);
        {
            QPainter eraser(&picture);
            eraser.setRenderHint(QPainter::Antialiasing);
            // In this mode the colour doesn't matter, only the coverage, which antialiasing makes
            // partial along the edge.
            eraser.setCompositionMode(QPainter::CompositionMode_Clear);
            eraser.fillPath(outside.translated(-offset), Qt::black);
        }
        painter->drawImage(offset, picture);
    }

private:
    QPainterPath m_path;
};

} // namespace

Screen* topMost(Screen* start)
{
    Screen* screen = start ? start : PhoneWindow::shared().rootScreen();
    if (!screen)
        return nullptr;
    // A visible child goes before a presented screen, so presentation is followed only from a
    // screen without such a child.
    Screen* next = screen->visibleChild() ? screen->visibleChild() : screen->presentedScreen();
    return next ? topMost(next) : screen;
}

NavigationController* topMostNavigation(Screen* start)
{
    // Walks inwards and stops at the outermost stack, even if another lies within it.
    for (Screen* screen = start ? start : PhoneWindow::shared().rootScreen(); screen; screen = screen->visibleChild()) {
        if (auto* stack = qobject_cast<NavigationController*>(screen))
            return stack;
    }
    return nullptr;
}

Button* closureButton(QWidget* parent, const QString& objectName, const QRect& frame, const QString& title,
                      const QImage& image, const QImage& selectedImage, std::function<void(Button*)> action)
{
    auto* button = new Button(parent, objectName, title, {.image = image});
    if (!selectedImage.isNull())
        button->setSelectedLook({.image = selectedImage});
    button->setGeometry(frame);
    button->onTap([button, action = std::move(action)] { notify(action, button); });
    return button;
}

void showNetworkErrorView(QWidget* view, Action retry)
{
    removeNetworkErrorView(view);
    new NetworkErrorView(view, std::move(retry));
}

void removeNetworkErrorView(QWidget* view)
{
    for (QObject* child : view->children()) {
        // `qobject_cast` would need Q_OBJECT, which this class lacks.
        if (const auto* placeholder = dynamic_cast<NetworkErrorView*>(child)) {
            // The parts are children of the view, not of the placeholder, so deleting it alone
            // would leave them standing.
            std::ranges::for_each(placeholder->parts(), discard);
            delete placeholder;
            // Going on would walk a child list that the deletion has just changed.
            return;
        }
    }
}

void roundCorners(QWidget* view, const QList<Qt::Corner>& corners, const QSizeF& radii)
{
    const QRectF bounds = view->rect();
    QPainterPath shape;
    shape.addRoundedRect(bounds, radii.width(), radii.height());
    shape.setFillRule(Qt::WindingFill);
    for (const auto corner : {Qt::TopLeftCorner, Qt::TopRightCorner, Qt::BottomLeftCorner, Qt::BottomRightCorner}) {
        const bool isRight = corner == Qt::TopRightCorner || corner == Qt::BottomRightCorner;
        const bool isBottom = corner == Qt::BottomLeftCorner || corner == Qt::BottomRightCorner;
        // Fills the quarter of a corner that stays square. In 100 by 40 the bottom right one is 50
        // by 20 from (50, 20); the winding rule joins it to the rounded shape.
        if (!corners.contains(corner))
            shape.addRect({{isRight ? bounds.center().x() : 0, isBottom ? bounds.center().y() : 0}, bounds.size() / 2});
    }
    // Simplifying flattens curves to the unit, so it is done at a larger scale.
    constexpr double kDetail = 16;
    const QTransform enlarge = QTransform::fromScale(kDetail, kDetail);
    // `PathMask` needs the merged outline, as overlaps would be erased. The view owns the effect
    // and deletes the one it had before.
    view->setGraphicsEffect(new PathMask(view, enlarge.inverted().map(enlarge.map(shape).simplified())));
}

QString md5(const QString& text)
{
    return Crypto::md5Hex(text.toUtf8());
}
