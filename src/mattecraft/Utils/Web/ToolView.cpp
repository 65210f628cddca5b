/*
 * Lays out a browser's tool bar and passes its taps on to a `ToolViewDelegate`. The delegate is
 * looked up anew for each tap and each `rebuild`, so one that has been destroyed simply leaves the
 * buttons without effect. `rebuild` is where the visible state is settled: it picks reload or
 * stop, enables back and forward, and reports to the delegate whether the pop gesture may run.
 */
#include "mattecraft/Utils/Web/ToolView.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/Strings.h"
#include "QFCommonConst/Localization.h"

namespace {

constexpr int kBarHeight = 44;

} // namespace

ToolView::ToolView(QWidget* parent)
    : View(parent, {QColor(0xF7F7F7)}), m_toolbar(new QWidget(this)),
      m_back(makeItem("pageBack", platformText("back"), &ToolViewDelegate::pageGoBack)),
      m_forward(makeItem("pageForward", QFLang("key_web_forward"), &ToolViewDelegate::pageGoForward)),
      m_reload(makeItem("pageReload", platformText("reload"), &ToolViewDelegate::pageReload)),
      m_stop(makeItem("pageStop", QFLang("key_web_stop"), &ToolViewDelegate::pageStop))
{
    // Looks are set here and not in `makeItem`, as `m_itemTintColor` is declared after the buttons
    // and has no value yet while they are made. U+FE0E asks for the text form of the triangle
    // instead of an emoji.
    setBackItem("\u25C0\uFE0E");
    setForwardItem("\u25B6\uFE0E");
    setItem(m_reload, {}, imageNamed("platform_reload"));
    setItem(m_stop, {}, imageNamed("platform_close"));

    QHBoxLayout* row = makeRow(m_toolbar, 8, {8, 0, 8, 0});
    row->addWidget(m_back);
    row->addWidget(m_forward);
    row->addStretch();
    row->addWidget(m_reload);
    row->addWidget(m_stop);
    m_toolbar->setFixedHeight(kBarHeight);
    // Stays hidden until `setUp` applies the setting.
    m_toolbar->hide();
    makeColumn(this)->addWidget(m_toolbar, 0, Qt::AlignTop);
}

void ToolView::setUp()
{
    setHiddenToolBar(m_isHiddenToolBar);
    // A null item matches neither button, so reload and stop are both hidden until loading is
    // first reported.
    rebuild(nullptr);
}

void ToolView::setBackItem(const QString& title, const QImage& image)
{
    setItem(m_back, title, image);
}

void ToolView::setForwardItem(const QString& title, const QImage& image)
{
    setItem(m_forward, title, image);
}

void ToolView::setItemTintColor(const QColor& color)
{
    m_itemTintColor = color;
    // Each image is taken from the current look, where it already carries the earlier tint; no
    // untinted copy is kept.
    for (Button* item : {m_back, m_forward, m_reload, m_stop})
        setItem(item, item->text(), item->look().image);
}

void ToolView::setHiddenToolBar(bool isHidden)
{
    m_isHiddenToolBar = isHidden;
    m_toolbar->setHidden(isHidden);
    // The buttons keep to the top 44, and the rest lies under them as a margin: an inset of 34
    // gives 78 in all.
    setFixedHeight(isHidden ? 0 : kBarHeight + DeviceProfile::bottomInset());
}

Button* ToolView::makeItem(const QString& objectName, const QString& label, void (ToolViewDelegate::*command)())
{
    auto* item = new Button(m_toolbar, objectName, {}, {}, [this, command] {
        if (ToolViewDelegate* target = delegate())
            (target->*command)();
    });
    item->setAccessibleName(label);
    item->setMinimumSize(kBarHeight, kBarHeight);
    return item;
}

void ToolView::setItem(Button* item, const QString& title, const QImage& image)
{
    item->setText(title);
    // A null image is passed on as it is, for an item that has only a title.
    item->setLook({image.isNull() ? image : tinted(image, m_itemTintColor), systemFont(17), m_itemTintColor});
}

void ToolView::rebuild(const Button* trailingItem)
{
    for (Button* item : {m_reload, m_stop})
        item->setVisible(item == trailingItem && !m_isHiddenRefresh);
    ToolViewDelegate* page = delegate();
    m_back->setVisible(page != nullptr);
    m_forward->setVisible(page != nullptr);
    if (!page)
        return;
    const bool canGoBack = page->canGoBack();
    m_back->setEnabled(canGoBack);
    m_forward->setEnabled(page->canGoForward());
    // While there is a page to go back to, a swipe should not leave the screen.
    page->setPopGestureEnabled(!canGoBack);
}
