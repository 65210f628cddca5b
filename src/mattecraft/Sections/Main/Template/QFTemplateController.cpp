/*
 * Shows the category tabs above a pager with one page of templates for each category, and keeps
 * the two in step. The categories are requested when the screen loads, and the same list then goes
 * to both views. Choosing a template opens the editor with it.
 */
#include "mattecraft/Sections/Main/Template/QFTemplateController.h"

#include "QFCommonConst/Localization.h"
#include "mattecraft/Sections/Main/Template/QFTemplateTopView.h"
#include "mattecraft/Sections/Main/Template/QFTemplateView.h"
#include "mattecraft/Utils/Events/QFEraserBehaviorLog.h"
#include "mattecraft/Utils/Extensions/UIKitExtension.h"
#include "mattecraft/Utils/Routes/PhotoDestinations.h"

namespace {

constexpr int kCategoriesType = 2;

TemplateCategories insertAllCategory(TemplateCategories categories)
{
    // The added category comes first, so even an empty reply leaves one tab, and the service's
    // first category has index 1.
    categories.prepend({.id = 0, .title = QFLang("key_all")});
    return categories;
}

} // namespace

void QFTemplateController::viewDidLoad()
{
    QFBaseViewController::viewDidLoad();
    setNavigationBarHidden(true);
    m_topView = new QFTemplateTopView(this);
    m_topView->setFixedHeight(NavigationBar::contentHeight());
    m_templateView = new QFTemplateView(this);
    QVBoxLayout* column = makeColumn(this);
    column->addWidget(m_topView);
    column->addWidget(m_templateView, 1);

    // A tap on a tab moves the pages; scrolling pages move the emphasis, and the tab is selected
    // when they settle. `selectTab` itself does not emit `topViewDidSelect`, so this does not go
    // round in circles.
    connect(m_topView, &QFTemplateTopView::topViewDidSelect, this,
            [this](int index) { m_templateView->setPage(index); });
    connect(m_templateView, &QFTemplateView::templateViewDidScroll, m_topView,
            &QFTemplateTopView::updateScrollProgress);
    connect(m_templateView, &QFTemplateView::templateViewDidEndScrolling, m_topView, &QFTemplateTopView::selectTab);
    connect(m_templateView, &QFTemplateView::templateViewDidSelect, this, &QFTemplateController::openTemplate);
    loadCategories();
}

void QFTemplateController::loadCategories()
{
    const auto didLoad = [this](const std::optional<TemplateCategories>& categories) {
        if (!categories)
            return showNetworkErrorView(this, [this] { loadCategories(); });
        m_topView->setThemeModels(insertAllCategory(*categories));
        // Taken from the tabs, which already hold the added category, so that an index means the
        // same category in both views.
        m_templateView->setThemeModels(m_topView->themeModels());
    };
    requestTemplateCategories(kCategoriesType, guarded(this, didLoad));
}

void QFTemplateController::openTemplate(const QFMaterialModel& model)
{
    pushDestination(*this, PhotoDestinations::shared().editor,
                    QFEreaserPageEditOption{.showChangePeopleAvatarTips = true, .materialModel = model});
    QFEraserBehaviorLog::log(QFEraserBehaviorLog::Event::click_background_thumbnailName2,
                             {{"click_background_thumbnailName2", model.title.value_or("")}});
}
