/*
 * Switches one list between colours, the user's photos and the templates of a category, as the tab
 * strip asks. Categories are fetched when the panel is shown, and the templates of each when its
 * tab is first opened; both are kept for later visits. A status button lies over the list and
 * tells of loading, of an empty category or of a failure. The picks live in the list until the
 * panel closes, when finish() keeps or drops them.
 */
#include "mattecraft/Sections/Main/Eraser/View/QFImageBackgroundSelectedView.h"

#include "QFCommonConst/Localization.h"
#include "mattecraft/Sections/Main/Eraser/Client/QFEraserManager.h"
#include "mattecraft/Sections/Main/Eraser/View/TabStrip.h"
#include "mattecraft/Sections/Main/Template/Model/TemplateRequests.h"

namespace {

// The categories follow the two fixed tabs: tab 3 shows the category at index 1.
enum Tab { colorTab, mineTab, firstCategoryTab };

constexpr int kCategoriesType = 2;
constexpr int kTemplatesInRow = 100;

} // namespace

QFImageBackgroundSelectedView::QFImageBackgroundSelectedView(QWidget* parent, bool isWhiteImageStyle)
    : EditorPanel(parent, "background", QFLang("key_tool_background")),
      selectedColor(isWhiteImageStyle ? QColor(Qt::white) : QFClear_Color), m_isWhiteImageStyle(isWhiteImageStyle),
      m_tabs(new TabStrip(this, "backgroundTabs")), m_imageCollectionView(new QFImageSelectedView(this)),
      m_status(new Button(m_imageCollectionView, "backgroundStatus", {}, {.font = systemFont(14)},
                          [this] { showTab(m_tabs->current()); }))
{
    body()->addWidget(m_tabs);
    body()->addWidget(m_imageCollectionView, 1);
    fillParent(m_status);
    m_status->setDisabledLook({.font = systemFont(14), .textColor = Theme::current().tabTitle});
    m_tabs->onSelect = [this](int tab) { showTab(tab); };
    if (isWhiteImageStyle)
        m_imageCollectionView->markColor(selectedColor);
    showTabs();
    showTab(colorTab);
}

QFSelectedCurrentThemeType QFImageBackgroundSelectedView::selectedCurrentThemeType() const
{
    switch (m_tabs->current()) {
    case colorTab:
        return QFSelectedCurrentThemeType::color;
    case mineTab:
        return QFSelectedCurrentThemeType::mine;
    default:
        return QFSelectedCurrentThemeType::material;
    }
}

void QFImageBackgroundSelectedView::showEvent(QShowEvent*)
{
    // A failed request leaves the list empty and the flag cleared, so the next showing tries
    // again. The flag prevents a second request while one is under way.
    if (m_categories.isEmpty() && !m_isLoadingCategories)
        loadCategories();
}

void QFImageBackgroundSelectedView::finish(bool isConfirmed)
{
    // Only a confirmed custom colour replaces the last one.
    if (isConfirmed && m_imageCollectionView->selectedCustomColor)
        selectedColor = m_imageCollectionView->selectedColor;
    notify(selectedSureHandle, isConfirmed);
    // Must follow the handler, which still reads the pick from the list. The list then gets the
    // confirmed colour back, which undoes an unconfirmed one.
    m_imageCollectionView->forgetPick();
    m_imageCollectionView->selectedColor = selectedColor;
}

void QFImageBackgroundSelectedView::showTabs()
{
    QStringList titles{QFLang("key_background_color"), QFLang("key_background_mine")};
    for (const auto& category : std::as_const(m_categories))
        titles << category->title.value_or("");
    m_tabs->setTitles(titles);
}

void QFImageBackgroundSelectedView::showTab(int tab)
{
    m_status->hide();
    if (tab == colorTab)
        return m_imageCollectionView->showColors();
    if (tab == mineTab)
        return m_imageCollectionView->showPhotos();
    // Goes by the strip's current tab and not by `tab`, so the two must agree here.
    const auto category = currentCategory();
    m_imageCollectionView->showMaterials(category->templates);
    if (category->templates.isEmpty())
        loadTemplates(category);
}

std::shared_ptr<QFCategoriesThemeModel> QFImageBackgroundSelectedView::currentCategory() const
{
    // value() gives a null pointer for an index outside the list, as for the colour tab, where it
    // is 0 - 2. That lets loadTemplates() compare safely while a fixed tab shows.
    return m_categories.value(m_tabs->current() - firstCategoryTab);
}

// Without an answer the chooser offers colours and photos, and asks again when it is next shown.
void QFImageBackgroundSelectedView::loadCategories()
{
    m_isLoadingCategories = true;
    requestTemplateCategories(kCategoriesType,
                              guarded(this, [this](const std::optional<TemplateCategories>& categories) {
                                  // Cleared before the early return, or a failure would block all
                                  // later requests.
                                  m_isLoadingCategories = false;
                                  if (!categories)
                                      return;
                                  for (const QFCategoriesThemeModel& category : *categories)
                                      m_categories << std::make_shared<QFCategoriesThemeModel>(category);
                                  // Both lists point to the same objects, so templates that are
                                  // loaded later appear in the manager's list too.
                                  QFEraserManager::shared().imageBackgroundList = m_categories;
                                  showTabs();
                              }));
}

void QFImageBackgroundSelectedView::loadTemplates(const std::shared_ptr<QFCategoriesThemeModel>& category)
{
    showStatus(QFLang("key_busy"));
    const auto didLoad = [this, category](const std::optional<Templates>& templates) {
        // Kept even if the user has moved to another tab; only the display below depends on the
        // tab.
        if (templates)
            category->templates = *templates;
        if (category != currentCategory())
            return;
        // showTab() asks for templates when there are none, so calling it with an empty answer
        // would send request after request.
        if (!category->templates.isEmpty())
            showTab(m_tabs->current());
        else
            showStatus(templates ? QFLang("key_background_noTemplates") : QFLang("key_background_retry"), !templates);
    };
    requestTemplates(*category, 1, kTemplatesInRow, guarded(this, didLoad));
}

void QFImageBackgroundSelectedView::showStatus(const QString& text, bool offersRetry)
{
    m_status->setText(text);
    // The button's press runs showTab() again, which repeats the request. It is enabled only after
    // a failure; for other messages it is a plain text in its disabled look.
    m_status->setEnabled(offersRetry);
    m_status->show();
}
