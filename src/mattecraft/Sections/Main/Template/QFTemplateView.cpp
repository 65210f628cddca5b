/*
 * Shows a pager whose pages each hold a two-column grid of one category's templates. Filling a
 * page clears its grid and requests the first 20 templates; pulling down asks for page 1 again,
 * and reaching the end asks for the next. Requests are numbered, and only the reply to the latest
 * one is used. A chosen template is passed up through the page's closure and the pager's signal.
 */
#include "mattecraft/Sections/Main/Template/QFTemplateView.h"

#include "Platform/UI/ImageLoader.h"
#include "Platform/UI/Toast.h"
#include "QFCommonConst/Localization.h"
#include "mattecraft/Utils/Extensions/UIKitExtension.h"

namespace {

constexpr int kPerPage = 20;
constexpr int kGap = 16;

QFThumbnail thumbnailOf(const QFMaterialModel& model)
{
    // A missing part at either level gives an empty thumbnail, so callers need to check only its
    // own fields.
    return model.thumbnails.value_or(QFTemplateResources()).original.value_or(QFThumbnail());
}

double cellHeight(const QFThumbnail& thumbnail, double cellWidth)
{
    // Keeps a nonsensical size from making a cell that no widget can be.
    constexpr double tallest = 20;
    const double width = double(thumbnail.width.value_or(0));
    // In a cell 170 wide, a picture of 300 by 600 gives a height of 340, and one of 100 by 5000 is
    // held to 20 times the width, 3400. Without a usable width the cell is square.
    return width > 0 ? cellWidth * std::clamp(double(thumbnail.height.value_or(0)) / width, 0.0, tallest) : cellWidth;
}

} // namespace

QFTemplateImageCell::QFTemplateImageCell()
{
    setBackdrop({QColor(0xF1F1F1), 8});
}

void QFTemplateImageCell::configure(const QString& url)
{
    // Set anew each time, because the cell may still have the fill mode of an earlier picture. The
    // placeholder stays centred at its own size, also when loading fails.
    setContentMode(ContentMode::center);
    loadImage(this, url,
              {.placeholder = imageNamed("templatePlaceholder"), .completion = [this](const Result<QImage>& picture) {
                   if (picture)
                       setContentMode(ContentMode::fill);
               }});
}

QFTemplateCell::QFTemplateCell() : m_grid(named(new ListView(this), "templates"))
{
    fillParent(m_grid);
    m_grid->addSection({.count = [this] { return int(m_templateModels.size()); },
                        .layout = {.columns = 2,
                                   .lengthOf =
                                       [this](int index, double width) {
                                           return cellHeight(thumbnailOf(m_templateModels[index]), width);
                                       },
                                   .spacing = kGap,
                                   .margins = {kGap, 0, kGap, kGap}},
                        .cells = cellsOf<QFTemplateImageCell>([this](QFTemplateImageCell& cell, int index) {
                            cell.setAccessibleName(m_templateModels[index].title.value_or(""));
                            // The address is there to be read because `handleTemplates` keeps only
                            // templates that have one.
                            cell.configure(*thumbnailOf(m_templateModels[index]).url);
                        }),
                        .onSelect = [this](int index) { notify(selectedModelClosure, m_templateModels[index]); }});
    m_grid->setRefreshHandler([this] { loadTemplates(1); });
    // `m_page` is the last page that arrived, so after a failure the same page is asked for again.
    m_grid->setLoadMoreHandler([this] { loadTemplates(m_page + 1); });
    m_grid->setLoadMoreFont(systemFont(11, QFont::Medium));
    m_grid->setRefreshTexts({.pull = QFLang("key_drop_refresh"),
                             .release = QFLang("key_release_refresh"),
                             .refreshing = QFLang("key_refreshing"),
                             .noMoreData = QFLang("key_end")});
}

// Starts the page over for a category. The old templates go before the request, which makes
// `loadTemplates` treat it as a first load and show the loading sign.
void QFTemplateCell::configure(const QFCategoriesThemeModel& themeModel)
{
    m_themeModel = themeModel;
    m_page = 0;
    m_templateModels.clear();
    m_grid->setLoadMoreState(LoadMoreState::hidden);
    m_grid->reload();
    loadTemplates(1);
}

void QFTemplateCell::loadTemplates(int page)
{
    // Only a load with nothing on show gets the loading sign and clears an earlier error. A
    // refresh keeps the present templates in view.
    if (page == 1 && m_templateModels.isEmpty()) {
        Toast::hideAll(this);
        removeNetworkErrorView(this);
        Toast::showLoading(QFLang("key_loading"), this)->setColors(QColor(0xDADADA), Qt::transparent);
    }
    // The number is captured when the request starts. If request 5 is still running when request 6
    // begins, reply 5 finds 6 in the member and is dropped, so it can neither mix in another
    // category's templates nor end the newer request's loading sign.
    const auto didLoad = [this, page, number = ++m_requestNumber](const std::optional<Templates>& templates) {
        if (number != m_requestNumber)
            return;
        m_grid->endRefreshing();
        Toast::hideAll(this);
        if (templates)
            handleTemplates(page, *templates);
        else
            handleNoTemplates(page);
    };
    requestTemplates(m_themeModel, page, kPerPage, guarded(this, didLoad));
}

void QFTemplateCell::handleTemplates(int page, const Templates& templates)
{
    m_page = page;
    // The old templates are cleared only now that new ones have arrived, so a failed refresh loses
    // nothing.
    if (page == 1)
        m_templateModels.clear();
    std::ranges::copy_if(templates, std::back_inserter(m_templateModels),
                         [](const QFMaterialModel& model) { return !thumbnailOf(model).url.value_or("").isEmpty(); });
    m_grid->reload();
    // Counts the whole reply, not what is left after the filter. A reply of 20 with 3 dropped
    // still allows another page, while one of 19 is the last.
    m_grid->setLoadMoreState(templates.size() < kPerPage ? LoadMoreState::noMoreData : LoadMoreState::idle);
}

void QFTemplateCell::handleNoTemplates(int page)
{
    // The error view appears only when there is nothing else to show. Otherwise the grid keeps its
    // templates and goes back to idle, so that loading more can be tried again.
    if (page == 1 && m_templateModels.isEmpty())
        showNetworkErrorView(this, [this] { loadTemplates(1); });
    else
        m_grid->setLoadMoreState(LoadMoreState::idle);
}

QFTemplateView::QFTemplateView(QWidget* parent) : Pager(parent)
{
    setObjectName("templatePages");
    setPages(
        [this] { return int(m_themeModels.size()); }, cellsOf<QFTemplateCell>([this](QFTemplateCell& cell, int index) {
            cell.selectedModelClosure = [this](const QFMaterialModel& model) { emit templateViewDidSelect(model); };
            // Filling a page also starts its request, so each category's templates are asked for
            // when its page is filled.
            cell.configure(m_themeModels[index]);
        }));
    // While scrolling, the position is sent as a fraction, for sharing the emphasis between tabs;
    // once settled, the whole page index is sent, for selecting one.
    connect(this, &ScrollView::scrolled, this, [this] { emit templateViewDidScroll(progress()); });
    connect(this, &ScrollView::settled, this, [this] { emit templateViewDidEndScrolling(page()); });
}

void QFTemplateView::setThemeModels(const TemplateCategories& models)
{
    m_themeModels = models;
    reload();
}
