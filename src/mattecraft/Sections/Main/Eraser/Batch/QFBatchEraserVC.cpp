/*
 * Shows the photos of a batch cut-out in a grid, with a status line and one button that saves the
 * results. The job holds the state of each photo, and refresh() reads it anew after each change
 * the job reports. A retry goes from a cell to the job by index. Saving hands the pictures to the
 * album with callbacks that mark the items as saved, which leads back to refresh(). The type must
 * be set before the view loads, and the views must exist before the first refresh().
 */
#include "mattecraft/Sections/Main/Eraser/Batch/QFBatchEraserVC.h"

#include "Platform/Core/ImageCodec.h"
#include "Platform/Photos/PhotoImageManager.h"
#include "Platform/UI/Lists.h"
#include "QFCommonConst/Localization.h"
#include "mattecraft/Sections/Main/Common/QuickTools/AlbumSaving.h"
#include "mattecraft/Utils/CustomUI/Alert/QFAlertView.h"
#include "mattecraft/Utils/CustomUI/QFAlphaBackgroundView.h"
#include "mattecraft/Utils/Events/QFEraserBehaviorLog.h"
#include "mattecraft/Widgets/BusyIndicatorView.h"

using QFEraserBehaviorLog::Event;
using State = BatchJob::State;

namespace {

constexpr double kCornerRadius = 10;
constexpr int kIndicatorSide = 32;

QList<PhotoAsset> photosOf(const QList<Asset>& assets)
{
    QList<PhotoAsset> photos;
    std::ranges::transform(assets, std::back_inserter(photos), &Asset::phAsset);
    return photos;
}

/// The cut-out, or the photo under a veil that holds the wait or the failure.
class BatchCell : public ImageView {
public:
    BatchCell()
    {
        m_retry->setLook(
            {imageNamed("batch_retry"), systemFont(13, QFont::Medium), Theme::current().text, {Qt::white, 15}});
        m_retry->setFixedHeight(30);
        m_retry->setContentsMargins(12, 0, 14, 0);
        m_busy->setFixedSize(kIndicatorSide, kIndicatorSide);
        m_failure->setWordWrap(true);

        fillParent(m_veil);
        QVBoxLayout* column = makeColumn(m_veil, 10, {8, 8, 8, 8});
        column->addStretch();
        column->addWidget(m_busy, 0, Qt::AlignHCenter);
        // Across the whole width, so that a long reason wraps.
        column->addWidget(m_failure);
        column->addWidget(m_retry, 0, Qt::AlignHCenter);
        column->addStretch();
        makeColumn(this, 0, {8, 8, 8, 8})->addWidget(m_tick, 0, Qt::AlignRight | Qt::AlignTop);
    }

    // Sets each part that depends on the item on every call, so a cell that showed another item or
    // state before keeps nothing of it.
    void showItem(const BatchJob::Item& item, const QBrush& background, Action onRetry)
    {
        const bool isDone = item.state == State::done;
        // The button is built once with the cell and calls whatever lies here, so the action has
        // to be replaced along with the item.
        m_onRetry = std::move(onRetry);
        setAccessibleName(item.asset.fileName());
        setBackdrop({background, kCornerRadius, Theme::current().separator, isDone ? 1.0 : 0.0});
        setContentMode(isDone ? ContentMode::aspectFit : ContentMode::aspectFill);
        setImage(item.preview);
        m_veil->setHidden(isDone);
        item.state == State::working ? m_busy->startAnimating() : m_busy->stopAnimating();
        m_failure->setText(item.isUnopenable ? PhotoRequestFailure::unreadableMessage() : QFLang("key_batch_failed"));
        m_failure->setVisible(item.state == State::failed);
        m_retry->setVisible(item.state == State::failed && !item.isUnopenable);
        m_tick->setVisible(item.isSaved);
    }

private:
    // Declared before the indicator, the label and the button, which take it as their parent,
    // because members are initialised in order of declaration. The tick belongs to the cell itself
    // and so outlasts the hidden veil.
    View* const m_veil = new View(this, {withAlpha(Qt::black, 0.45), kCornerRadius});
    BusyIndicatorView* const m_busy =
        named(new BusyIndicatorView(m_veil, {0, 0, kIndicatorSide, kIndicatorSide}), "batchBusy");
    Label* const m_failure =
        named(new Label(m_veil, {}, systemFont(14, QFont::Medium), Qt::white, Qt::AlignCenter), "batchFailure");
    Button* const m_retry = new Button(m_veil, "retry", QFLang("key_retry_button"), {}, [this] { notify(m_onRetry); });
    ImageView* const m_tick = named(new ImageView(this, imageNamed("platform_photo_ticked")), "batchSaved");
    Action m_onRetry;
};

} // namespace

QFBatchEraserVC::QFBatchEraserVC(std::shared_ptr<PickerManager> manager, const QList<Asset>& assets)
    : manager(std::move(manager)), assets(assets), m_job(photosOf(assets))
{
}

void QFBatchEraserVC::viewDidLoad()
{
    setTitle(QFLang("key_batch_title"));
    const QBrush background = isOnWhite() ? QBrush(Qt::white) : QFAlphaBackgroundView::brush();
    m_grid = named(new ListView(this), "batch");
    m_grid->addSection({.count = [this] { return m_job.items().size(); },
                        .layout = {.columns = 2, .spacing = 11, .margins = {16, 16, 16, 16}},
                        .cells = cellsOf<BatchCell>([this, background](BatchCell& cell, int index) {
                            // An index is enough to find the photo later, since the job never
                            // adds, removes or reorders items after its construction.
                            cell.showItem(m_job.items()[index], background, [this, index] { m_job.retry(index); });
                        })});

    m_status =
        named(new Label(this, {}, systemFont(13), Theme::current().secondaryText, Qt::AlignCenter), "batchStatus");
    m_saveButton = Button::filled(this, "saveAll", QFLang("key_batch_saveAll"), [this] { saveAll(); });
    m_saveButton->setFixedHeight(48);
    QVBoxLayout* footer = makeColumn(nullptr, 10, {16, 12, 16, 12});
    footer->addWidget(m_status);
    footer->addWidget(m_saveButton);

    QVBoxLayout* column = makeColumn(this);
    column->addWidget(m_grid, 1);
    column->addWidget(makeHairline(this, Qt::Horizontal, Theme::current().barHairline));
    column->addLayout(footer);

    // Set before start(), or a change reported early would be lost. The grid, label and button
    // that refresh() uses are built by now.
    m_job.onChange = [this] { refresh(); };
    m_job.start();
    refresh();
}

// Only finished cut-outs count here; photos still in work or failed do not hold the user back.
bool QFBatchEraserVC::shouldPop(bool byGesture)
{
    return QFKTAlertView::shouldLeave(this, !unsavedResults().isEmpty(), byGesture);
}

QList<int> QFBatchEraserVC::unsavedResults() const
{
    QList<int> indexes;
    for (int index = 0; index < m_job.items().size(); ++index) {
        if (const BatchJob::Item& item = m_job.items()[index]; item.state == State::done && !item.isSaved)
            indexes << index;
    }
    return indexes;
}

// With 4 of 5 photos done and all 4 saved, this still shows the progress, 4 and 5, because the
// failed one keeps `done` below the total. The test for more than 0 keeps an empty batch from
// being called saved.
QString QFBatchEraserVC::statusText() const
{
    const qsizetype done = m_job.count(State::done);
    if (done > 0 && done == assets.size() && unsavedResults().isEmpty())
        return QFLang("key_alert_saved");
    return QFLang("key_batch_progress").arg(done).arg(assets.size());
}

void QFBatchEraserVC::refresh()
{
    m_grid->refill();
    m_status->setText(statusText());
    // A retry sets its item back to working, so the button is disabled again until that photo has
    // an outcome.
    m_saveButton->setEnabled(m_job.count(State::working) == 0 && !unsavedResults().isEmpty());
    // The exchange stands last, so the flag is set only once all photos are done, and the event is
    // logged at most once per screen.
    if (!assets.isEmpty() && m_job.count(State::done) == assets.size() && !std::exchange(m_isComplete, true))
        QFEraserBehaviorLog::log(Event::cutSucessAll_multiplePhotos);
}

void QFBatchEraserVC::saveAll()
{
    QFEraserBehaviorLog::log(Event::click_saveAll);
    QList<AlbumPicture> pictures;
    // Leaves out what is already saved, so a second press after a retry adds only the new
    // cut-outs.
    for (const int index : unsavedResults()) {
        // Captures the PNG and the background by value, so encoding needs neither the job nor the
        // screen. On white the picture becomes a JPEG, which has no transparency; otherwise the
        // PNG goes out unchanged.
        const auto encode = [png = m_job.items()[index].cutout, isOnWhite = isOnWhite()] {
            return isOnWhite ? ImageCodec::encodeJpeg(ImageCodec::decode(png), 1) : png;
        };
        pictures << AlbumPicture{encode, [this, index] { m_job.markSaved(index); }};
    }
    saveToAlbum(*this, pictures, [] { QFEraserBehaviorLog::log(Event::click_saveAll_saveSucess); });
}
