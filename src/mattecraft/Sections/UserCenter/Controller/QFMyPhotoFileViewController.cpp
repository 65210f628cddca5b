/*
 * Shows the user's stored pictures in a grid, page by page, with a preview on tap and deletion of
 * several at once. requestPage hands its answer to showPage or showPageFailure, and only showPage
 * fills the list. m_deleteType decides what taps on a picture, the delete button and the way back
 * do: normal opens a preview, seleted marks pictures, and deleting holds all of them off until the
 * reply. After a deletion the list starts again from page 1.
 */
#include "mattecraft/Sections/UserCenter/Controller/QFMyPhotoFileViewController.h"

#include "Platform/UI/Lists.h"
#include "Platform/UI/Navigation.h"
#include "Platform/UI/Toast.h"
#include "QFCommonConst/Localization.h"
#include "QFCommonTools/QFNetwork.h"
#include "mattecraft/Sections/Files/QFMyFilePreViewController.h"
#include "mattecraft/Utils/Account/UserCenter.h"
#include "mattecraft/Utils/Api/MatteCraftApi.h"
#include "mattecraft/Utils/CustomUI/Alert/QFAlertView.h"
#include "mattecraft/Utils/CustomUI/Alert/QFGifLoadingView.h"
#include "mattecraft/Utils/Network/QFEraserNetwork.h"
#include "mattecraft/Utils/Picker/QFPhotoCollectionViewCell.h"
#include "mattecraft/Utils/Settings/AppConstants.h"

namespace {

// showPage takes a page with fewer entries than this for the last one, so it has to agree with the
// size of the pages the service delivers.
constexpr int kPageSize = 10;

QString idOf(const QFPhotoFileModel& entry)
{
    return entry.resource_id.value_or("");
}

} // namespace

void QFMyPhotoFileViewController::viewDidLoad()
{
    setTitle(QFLang("key_minefile_file"));
    usePopBackItem();
    auto* deleteBtn = new Button(this, "deleteBtn", QFLang("key_minefile_delete"),
                                 {.font = systemFont(14), .textColor = 0x222222}, [this] { actionForDelete(); });
    deleteBtn->setFixedSize(44, 44);
    deleteBtn->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    deleteBtn->setContentInsets({0, 0, -3, 0});
    navigationBar().setRightItems({deleteBtn});

    m_collectionView = named(new ListView(this), "files");
    m_collectionView->addSection({.count = [this] { return int(m_dataSource.size()); },
                                  .layout = {.columns = kQFPhotoGridColumns,
                                             .spacing = kQFPhotoGridSpacing,
                                             .margins = QMargins() + kQFPhotoGridInset},
                                  .cells = cellsOf<QFPhotoCollectionViewCell>(
                                      [this](QFPhotoCollectionViewCell& cell, int index) { fillCell(cell, index); }),
                                  .onSelect = [this](int index) { didSelectItem(index); }});
    // m_pageNO advances only in showPage, so after a failure the same page is asked for again.
    m_collectionView->setLoadMoreHandler([this] { requestPage(m_pageNO + 1); });
    m_collectionView->setLoadMoreState(LoadMoreState::hidden);
    makeColumn(this)->addWidget(m_collectionView);

    showEmptyViewWithLoading();
    requestPage(1);
}

void QFMyPhotoFileViewController::popBackMethod()
{
    // Going back has no effect while a deletion is under way.
    if (m_deleteType != QFPhotoDeleteType::deleting)
        QFBaseViewController::popBackMethod();
}

void QFMyPhotoFileViewController::requestPage(int pageNO)
{
    // Each request takes a new number, and an answer whose number is no longer the latest is
    // dropped. If page 2 is still on its way when a deletion reloads page 1, its late entries are
    // not appended to the new list.
    const auto answer = [this, pageNO, number = ++m_pageRequestCount](bool, const std::optional<QJsonObject>& data) {
        if (number != m_pageRequestCount)
            return;
        hideEmptyView();
        // The flag passed to the answer is ignored; what counts is whether a list can be decoded.
        // Missing data is read as an empty object, has no list and so ends as a failure, whereas a
        // list without entries is a valid page.
        const auto page = Json::decodeLeniently<QFPhotoPageModel>(data.value_or(QJsonObject()));
        if (page && page->data)
            showPage(pageNO, *page->data);
        else
            showPageFailure();
    };
    QFNetwork::shared().request(MatteCraftApi::MineResources(pageNO, UserCenter::shared().apiToken),
                                guarded(this, [answer](const QFResult<QJsonObject>& reply) {
                                    QFEraserNetwork::checkDataResponse(reply, answer);
                                }));
}

void QFMyPhotoFileViewController::showPage(int pageNO, const QList<QFPhotoFileModel>& entries)
{
    m_pageNO = pageNO;
    // The first page replaces the list, later ones extend it.
    if (pageNO == 1)
        m_dataSource.clear();
    m_dataSource << entries;
    m_dataSource.removeIf([](const QFPhotoFileModel& entry) { return !entry.resource; });
    m_collectionView->reload();
    // Counts the entries as delivered, not those kept: ten entries of which two lack a resource
    // show eight pictures but still mean that another page may follow.
    m_collectionView->setLoadMoreState(entries.size() < kPageSize ? LoadMoreState::noMoreData : LoadMoreState::idle);
}

void QFMyPhotoFileViewController::showPageFailure()
{
    // Pictures already loaded stay, and idle lets the next page be tried again. The empty view
    // appears only when there are none.
    m_collectionView->setLoadMoreState(m_dataSource.isEmpty() ? LoadMoreState::hidden : LoadMoreState::idle);
    if (m_dataSource.isEmpty())
        showEmptyView({.text = QFLang("key_minefile_empty")});
    else
        Toast::showError(QFLang("key_alert_nonetwork"));
}

void QFMyPhotoFileViewController::fillCell(QFPhotoCollectionViewCell& cell, int index) const
{
    using enum QFPhotoSelectedType;
    const QFPhotoFileModel& entry = m_dataSource[index];
    cell.showPhotoFile(entry);
    // The selection is held as ids, not positions, so the marks stay right when further pages
    // arrive or a cell is filled for another picture.
    if (m_deleteType == QFPhotoDeleteType::seleted)
        cell.updateSelectedType(m_deleteData.contains(idOf(entry)) ? selected : unselected);
    else
        cell.updateSelectedType(normal);
}

void QFMyPhotoFileViewController::didSelectItem(int index)
{
    const QFPhotoFileModel& entry = m_dataSource[index];
    if (m_deleteType == QFPhotoDeleteType::seleted) {
        // removeOne returns false when the id was not in the list, so one tap marks a picture and
        // the next unmarks it.
        if (!m_deleteData.removeOne(idOf(entry)))
            m_deleteData << idOf(entry);
        m_collectionView->refill();
    } else if (m_deleteType == QFPhotoDeleteType::normal && navigationController()) {
        auto preview = std::make_unique<QFMyFilePreViewController>();
        preview->photoFileModel = entry;
        navigationController()->push(std::move(preview));
    }
}

void QFMyPhotoFileViewController::actionForDelete()
{
    using enum QFPhotoDeleteType;
    // The first tap starts the selection. A second one leaves it if nothing is marked, or asks for
    // confirmation if something is. During a deletion none of the branches applies.
    if (m_deleteType == normal)
        setDeleteType(seleted);
    else if (m_deleteType == seleted && m_deleteData.isEmpty())
        setDeleteType(normal);
    else if (m_deleteType == seleted)
        QFKTAlertView::showAlert(this, QFLang("key_alert_tips"), QFLang("key_alert_suredelete"),
                                 QFLang("key_text_cancel"), QFLang("key_alert_sure"),
                                 guarded(this, [this] { deleteSelection(); }));
}

void QFMyPhotoFileViewController::deleteSelection()
{
    // Set directly instead of through setDeleteType, which would refill the cells and wipe the
    // marks at once.
    m_deleteType = QFPhotoDeleteType::deleting;
    QFGifLoadingView::show();
    const auto answer = guarded(this, [this](bool isDeleted, const std::optional<QJsonObject>&) {
        setDeleteType(QFPhotoDeleteType::normal);
        if (!isDeleted) {
            Toast::showError(QFLang("key_minefile_delete_failed"));
            return;
        }
        // The pages have shifted.
        m_pageNO = 0;
        // If this request fails, the old pictures stay and m_pageNO remains 0, so loading more
        // asks for page 1 again and replaces them.
        requestPage(1);
    });
    // Empties the selection as the request is made, so the next one starts afresh even after a
    // failed deletion.
    const QStringList ids = std::exchange(m_deleteData, {});
    QFNetwork::shared().request(MatteCraftApi::RemoveResources(ids, UserCenter::shared().apiToken),
                                [answer](const QFResult<QJsonObject>& reply) {
                                    // Outside the guarded answer, so that the loading view is
                                    // removed even if the screen is gone by then.
                                    QFGifLoadingView::remove();
                                    QFEraserNetwork::checkStatusResponse(reply, answer);
                                });
}

void QFMyPhotoFileViewController::setDeleteType(QFPhotoDeleteType type)
{
    m_deleteType = type;
    // fillCell chooses the marks by the type, so the visible cells have to be filled again.
    m_collectionView->refill();
}
