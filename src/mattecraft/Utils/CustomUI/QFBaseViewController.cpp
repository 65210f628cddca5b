/*
 * Gives screens a replaceable back action and a tappable title that is made only when asked for.
 * The back item calls the virtual `popBackMethod`, so a subclass that overrides it decides what
 * the arrow does. The title view switches its selected state on a tap and then reports the new
 * state.
 */
#include "mattecraft/Utils/CustomUI/QFBaseViewController.h"

#include "Platform/Core/Strings.h"
#include "Platform/UI/Tabs.h"
#include "QFCommonConst/Localization.h"
#include "mattecraft/Utils/CustomUI/QFThemeTemplate.h"

NavigationTitleView::NavigationTitleView(QWidget* parent) : Button(parent, "titleView", {})
{
    const auto& bar = QFThemeTemplate::shared().navigationBar;
    ButtonLook look{imageNamed(bar.disclosureImage), systemFont(bar.titleSize, QFont::Medium), bar.titleColor};
    setLook(look);
    // Flipped top to bottom for the selected state, after the upright arrow has gone to the normal
    // look.
    look.image.mirror();
    setSelectedLook(look);
    setImagePosition(ImagePosition::right, bar.accessoryMargin);
    onTap([this] {
        setActive(!isActive());
        emit didTouchTitleView(isActive());
    });
}

QFBaseViewController::~QFBaseViewController()
{
    // Shows a screen that outlives its stack.
    qDebug("dealloc");
}

void QFBaseViewController::popBackMethod()
{
    if (NavigationController* stack = navigationController())
        stack->pop();
}

void QFBaseViewController::usePopBackItem()
{
    NavigationBar& bar = navigationBar();
    bar.setLeftItem(
        bar.makeImageItem("back", Theme::current().backImage, platformText("back"), [this] { popBackMethod(); }));
}

QString QFBaseViewController::rootName() const
{
    const TabController* tabs = tabController();
    // Without a tab controller, or with a stack that has no tab title, the Home text is used.
    return (tabs ? tabs->titleOf(navigationController()) : std::nullopt).value_or(QFLang("key_home_button"));
}

NavigationTitleView& QFBaseViewController::titleView()
{
    if (!m_titleView) {
        m_titleView = new NavigationTitleView(this);
        m_titleView->setText(navigationBar().title());
        navigationBar().setTitleView(m_titleView);
    }
    return *m_titleView;
}
