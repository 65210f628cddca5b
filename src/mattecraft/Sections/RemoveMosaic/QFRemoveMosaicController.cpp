/*
 * Loads a photo, lets the user paint over marks, sends the photo and a mask of the paint to the
 * service, and keeps each result as a new version. The canvas is made only after the photo has
 * loaded, so the undo and remove buttons stay disabled until there is paint. The version list is
 * the state that the steps share: its last entry is shown, sent and saved. Undo takes back paint
 * before versions, and each version shown starts with its canvas reset.
 */
#include "mattecraft/Sections/RemoveMosaic/QFRemoveMosaicController.h"

#include "Platform/Core/Background.h"
#include "Platform/Core/ImageCodec.h"
#include "Platform/UI/Toast.h"
#include "QFCommonConst/Localization.h"
#include "mattecraft/Painting/Canvas.h"
#include "mattecraft/Sections/Main/Common/QuickTools/AlbumSaving.h"
#include "mattecraft/Sections/Main/Eraser/Client/QFEraserManager.h"
#include "mattecraft/Sections/Main/Eraser/View/PenSizeRow.h"
#include "mattecraft/Sections/Main/Eraser/View/QFImageScrollView.h"
#include "mattecraft/Utils/Events/QFEraserBehaviorLog.h"
#include "mattecraft/Utils/Settings/AppConstants.h"

using QFEraserBehaviorLog::Event;

namespace {

constexpr double kPhotoQuality = 0.9;
constexpr double kMaskQuality = 0.95;
constexpr double kPaintOpacity = 0.55;
constexpr QColor kStageColor(0xF2, 0xF3, 0xF5);

/// White where there is paint, however thin, and black elsewhere.
QImage maskOf(const QImage& painting)
{
    // Index 0, where nothing is painted, becomes black, and the other 255 alphas become white. A
    // stroke at opacity 0.55 has an alpha of about 140 and is as white in the mask as an opaque
    // one.
    QList<QRgb> shades(256, qRgb(255, 255, 255));
    shades.first() = qRgb(0, 0, 0);
    QImage mask = painting.convertToFormat(QImage::Format_Alpha8);
    // The alpha bytes become palette indexes without a change to the pixels, so the colour table
    // alone does the thresholding. It is set afterwards because it belongs to the indexed format.
    mask.reinterpretAsFormat(QImage::Format_Indexed8);
    mask.setColorTable(shades);
    return mask.convertToFormat(QImage::Format_RGB32);
}

} // namespace

void QFRemoveMosaicController::viewDidLoad()
{
    setTitle(QFLang("key_retouch_title"));
    m_saveButton = addSaveItem(*this, QFLang("key_eraser_save"), [this] { save(); });

    m_stage = new View(this, {kStageColor});
    auto* hint =
        new Label(m_stage, QFLang("key_retouch_hint"), systemFont(13), Theme::current().secondaryText, Qt::AlignCenter);
    hint->setFixedHeight(40);
    makeColumn(m_stage, 0, {0, 0, 0, 12})->addWidget(hint);

    QVBoxLayout* column = makeColumn(this);
    column->addWidget(m_stage, 1);
    column->addWidget(makePanel());

    // The blank canvas has the photo's own size, so the paint is recorded at the photo's
    // resolution and not at the screen's. Binding the photo copies no pixels, as QImage shares
    // them.
    loadPhoto(m_photoModel ? m_photoModel->asset : std::nullopt, [this](const QImage& photo) {
        runInBackground(this, std::bind_front(RenderTarget::blankTexture, photo.size()),
                        std::bind_front(&QFRemoveMosaicController::startPainting, this, photo));
    });
}

QWidget* QFRemoveMosaicController::makePanel()
{
    auto* panel = new QWidget(this);
    panel->setFixedHeight(kQFMosaicPanelHeight);
    m_penSize = new PenSizeRow(panel);

    m_undoButton = Button::filled(panel, "undo", QFLang("key_undo"), [this] { undo(); });
    m_undoButton->setLook({imageNamed("tool_undo", {20, 20}), systemFont(15), Theme::current().text, {kStageColor, 8}});
    m_removeButton = Button::filled(panel, "removeMarks", QFLang("key_retouch_remove"), [this] { removeMarks(); });
    QHBoxLayout* buttons = makeRow(nullptr, 12, {20, 0, 20, 0});
    // Both start disabled because undo() and removeMarks() use the canvas and the versions, which
    // startPainting() has yet to make. Stretches of 2 and 1 give the remove button two thirds of
    // the width that the gap and margins leave.
    for (Button* button : {m_undoButton, m_removeButton}) {
        button->setEnabled(false);
        buttons->addWidget(button, button == m_removeButton ? 2 : 1);
    }

    QVBoxLayout* column = makeColumn(panel, 14, {0, 16, 0, 16});
    column->addWidget(m_penSize);
    column->addLayout(buttons);
    return panel;
}

void QFRemoveMosaicController::startPainting(const QImage& photo, QImage blankCanvas)
{
    // From here on the list keeps at least this entry, so last() is valid: undo() drops a version
    // only without paint, and then its button is enabled only if there are two or more.
    m_versions = {{.image = photo}};
    m_canvas = new Canvas({1, 1}, this);
    m_canvas->setDrawable(std::move(blankCanvas));
    m_canvas->currentBrush()->color = Qt::red;
    m_canvas->currentBrush()->opacity = kPaintOpacity;
    m_scrollView = new QFImageScrollView(m_stage, photo, m_canvas);
    m_stage->layout()->addWidget(m_scrollView);

    m_canvas->canvasTouchBeganBlock = [this](const CanvasTouch&) {
        // Dividing by the zoom keeps the brush the same size on screen: a slider value of 30 at a
        // zoom of 3 gives a point size of 10. It is worked out as each touch begins, so a new zoom
        // counts from the next stroke.
        m_canvas->currentBrush()->setPointSize(m_penSize->slider()->value() / m_scrollView->zoomScale());
    };
    m_canvas->canvasTouchEndedBlock = [this](const CanvasTouch& touch) {
        // The canvas draws nothing for a touch that does not move, but a tap is the way to cover a speck.
        if (!m_canvas->data().currentElement)
            m_canvas->renderTap(touch.location);
        QFEraserBehaviorLog::log(Event::touch_retouch_edit_smear);
        updateButtons();
    };
    // A cancelled touch is neither logged nor turned into a tap, but the buttons still have to
    // match whatever paint is left.
    m_canvas->canvasTouchCancelBlock = [this] { updateButtons(); };
}

void QFRemoveMosaicController::showLatestVersion()
{
    // The paint marked places in the version shown before. It goes first, so that updateButtons()
    // below reads the reset canvas.
    m_canvas->resetData();
    m_scrollView->setImage(m_versions.last().image);
    // Any version but the photo itself is new, even one that undo has come back to.
    setResultUnsaved(m_versions.size() > 1);
    updateButtons();
}

bool QFRemoveMosaicController::hasPaint() const
{
    // A stroke that has just ended can still be the current element and not yet be among the
    // others, so both places count.
    return !m_canvas->data().elements.empty() || m_canvas->data().currentElement;
}

void QFRemoveMosaicController::updateButtons()
{
    // A single version is the bare photo, with nothing to save. Paint alone enables undo and
    // remove but not save.
    const bool isRetouched = m_versions.size() > 1;
    m_undoButton->setEnabled(hasPaint() || isRetouched);
    m_removeButton->setEnabled(hasPaint());
    m_saveButton->setEnabled(isRetouched);
}

void QFRemoveMosaicController::undo()
{
    // With a photo and one result but no paint, undo leaves only the photo, and both the undo and
    // the save button go off.
    if (hasPaint()) {
        m_canvas->undo();
        updateButtons();
    } else {
        m_versions.removeLast();
        showLatestVersion();
    }
}

void QFRemoveMosaicController::removeMarks()
{
    QFEraserBehaviorLog::log(Event::click_retouch_edit_ok);
    // The wait covers only the picture, so that the user can still leave.
    Toast::showLoading(QFLang("key_retouch_working"), m_stage);
    for (Button* button : {m_undoButton, m_removeButton, m_saveButton})
        button->setEnabled(false);

    const auto finish = downloading([this](const std::optional<Retouched>& result) {
        Toast::hideAll(m_stage);
        // A failure adds no version and leaves the paint alone, so the user can try again without
        // painting anew. Both outcomes set the buttons again, a success through
        // showLatestVersion().
        if (!result) {
            Toast::showError(QFLang("key_retouch_failed"));
            return updateButtons();
        }
        QFEraserBehaviorLog::log(Event::retouch_retouch_edit_successed);
        m_versions << *result;
        showLatestVersion();
    });
    // A cut-out goes with its alpha, so that its see-through backdrop colours no fill and stays see-through.
    const auto encode = [photo = m_versions.last().image, painting = m_canvas->picture()] {
        // The photo and the painting were captured by value before the work left for the
        // background, so encoding does not read the live canvas. The list holds the photo first
        // and the mask second, and goes to the service call in that order.
        return QList{isSeeThrough(photo) ? ImageCodec::encodePng(photo) : ImageCodec::encodeJpeg(photo, kPhotoQuality),
                     ImageCodec::encodeJpeg(maskOf(painting), kMaskQuality)};
    };
    runInBackground(this, encode, [finish](const QList<QByteArray>& images) {
        QFEraserManager::removeWatermark(images, {}, finish, Clock::uptime());
    });
}

void QFRemoveMosaicController::save()
{
    // Paint that has not been through a removal is no part of the saved picture.
    saveResult(m_versions.last().image, [] { QFEraserBehaviorLog::log(Event::save_retouch_edit); });
}
