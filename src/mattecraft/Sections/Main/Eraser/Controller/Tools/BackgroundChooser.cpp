/*
 * Shows a picked photo, template or colour on the composition while the panel is open, and settles
 * the matter when it closes. Opening saves the background, the foregrounds and the arrangement. A
 * new photo or colour first drops the load that is pending, then puts the opening arrangement back
 * and removes the foreground layers before it is shown. Closing empties what was saved, and either
 * writes the choice to the shared editor state or rebuilds the composition from it. A saved frame
 * that isn't empty doubles as the sign that the panel is open.
 */
#include "mattecraft/Sections/Main/Eraser/Controller/Tools/BackgroundChooser.h"

#include "Platform/Core/ImageCodec.h"
#include "Platform/Photos/PhotoImageManager.h"
#include "Platform/UI/Toast.h"
#include "mattecraft/Sections/Main/Eraser/Controller/ManualTips.h"
#include "mattecraft/Sections/Main/Eraser/Controller/Templates.h"
#include "mattecraft/Utils/Events/QFEraserBehaviorLog.h"

using Layer = QFPhotoEditContentView;

namespace {

/// A photo of the library wider than this, in points, becomes the background as a JPEG of that quality.
constexpr int kWidestPlainBackground = 2000;
constexpr double kWideBackgroundQuality = 0.85;

} // namespace

BackgroundChooser::BackgroundChooser(EditorViews& views, EditorState& state, Templates& templates, ManualTips& tips)
    : m_views(views), m_state(state), m_templates(templates), m_tips(tips),
      m_imageSelctedView(views.addPanel(new QFImageBackgroundSelectedView(&views.screen, state.isColorOpening())))
{
    QFImageSelectedView& list = *m_imageSelctedView->imageCollectionView();
    list.selectedImagePhotoModelReturn = std::bind_front(&BackgroundChooser::backgroundPhotoPicked, this);
    list.selecteMaterialReturn = std::bind_front(&BackgroundChooser::backgroundMaterialPicked, this);
    list.selectedColorReturn = std::bind_front(&BackgroundChooser::backgroundColorPicked, this);
    m_imageSelctedView->selectedSureHandle = std::bind_front(&BackgroundChooser::finishBackgroundChooser, this);
    // A template may be laid out well after it was picked, when its package has loaded, so the
    // arrangement is put back at that moment and not at the pick.
    m_templates.setBeforeLayout([this] { putBackOpeningArrangement(); });
}

void BackgroundChooser::showBackgroundPanel()
{
    // Background and foregrounds are read before the panel opens; the frame, placements and
    // reference only after the relayout below, so they fit the composition as it lies beside the
    // open panel. finishBackgroundChooser brings each group back on the matching side of its own
    // relayout.
    m_savedBackground = m_views.containerView->background();
    for (const Layer* layer : m_views.containerView->foregroundPhotoContainer())
        m_savedForegrounds.push_back({layer->image(), layer->frame()});
    m_views.openPanel(*m_imageSelctedView, kEditorBackgroundPanelHeight, true);
    m_views.relayoutComposition();
    m_savedFrame = m_views.containerView->frame();
    m_savedPlacements = m_views.containerView->placements();
    m_savedReference = m_views.containerView->reference();
    QFEraserBehaviorLog::log(QFEraserBehaviorLog::Event::click_pictureBackground_button);
}

void BackgroundChooser::backgroundPhotoPicked(const QFMediaModel& photo)
{
    dropPendingPick();
    // Owner of the request and the decoding below. Each pick gets a new one, so dropping an old
    // pick can't take the new one with it.
    m_photoRequest = std::make_unique<QObject>();
    const auto show = [this](const QImage& picture) {
        if (picture.isNull())
            return;
        // Read first, because putting the arrangement back changes the frame.
        const QRectF shown = m_views.containerView->shownFrame();
        putBackOpeningArrangement();
        m_views.containerView->removeForegroundLayers();
        m_templates.applyBackgroundPicture(picture, shown);
    };
    // The asset wins if a model has both an asset and a file.
    if (photo.asset) {
        const auto showOrSayWhy = [this, show](const Result<QImage, PhotoRequestFailure>& picture) {
            // A cancelled request is no error to the user, so it stays silent.
            if (!picture && picture.error().reason != PhotoRequestFailure::Reason::cancelled)
                Toast::showError(picture.error().message(), &m_views.screen);
            // A failure turns into a null picture of width 0, which passes the width test and is
            // then ignored by show, so the composition stays as it is. The height isn't tested:
            // 1500 × 4000 is used directly, while 2001 × 1000 goes through the JPEG.
            const QImage shown = picture.valueOr({});
            if (shown.width() <= kWidestPlainBackground)
                return show(shown);
            // Its size stays; only its pixels become those of the JPEG.
            runInBackground(
                m_photoRequest.get(),
                [shown] { return ImageCodec::decode(ImageCodec::encodeJpeg(shown, kWideBackgroundQuality)); }, show);
        };
        PhotoImageManager::shared().requestFullImage(*photo.asset, guarded(m_photoRequest.get(), showOrSayWhy));
    } else if (photo.fileURL) {
        m_state.pageEditOption.materialModel.reset();
        runInBackground(
            m_photoRequest.get(), [path = photo.fileURL->toLocalFile()] { return ImageCodec::decodeFile(path); }, show);
    }
}

void BackgroundChooser::backgroundMaterialPicked(const QFMaterialModel& material)
{
    if (!material.template_url) {
        Toast::showError({});
        return;
    }
    // Cancelling has to come before the new load is started, or it would stop that one too.
    dropPendingPick();
    if (!m_templates.applyIfUnpacked(material))
        m_templates.loadTemplatePackage(material);
}

void BackgroundChooser::backgroundColorPicked(const QColor& color)
{
    dropPendingPick();
    CompositionView& view = *m_views.containerView;
    // The colour takes the size of the background that it replaces: picked over a picture of 1200
    // × 800, it fills 1200 × 800.
    const auto size = view.background().size;
    putBackOpeningArrangement();
    view.removeForegroundLayers();
    m_views.showBackground({size, color});
}

void BackgroundChooser::finishBackgroundChooser(bool isConfirmed)
{
    CompositionView& view = *m_views.containerView;
    // Emptying the members marks the panel as closed, so that later template layouts leave the
    // frame alone. It also gives the next opening an empty list, since showBackgroundPanel only
    // appends foregrounds.
    const Background savedBackground = std::exchange(m_savedBackground, {});
    const std::vector<Foreground> savedForegrounds = std::exchange(m_savedForegrounds, {});
    const std::vector<CompositionView::Placement> savedPlacements = std::exchange(m_savedPlacements, {});
    const QRectF savedFrame = std::exchange(m_savedFrame, {});
    const CompositionView::Reference savedReference = std::exchange(m_savedReference, {});
    m_views.closePanel();
    if (!isConfirmed) {
        // Everything as it was when the panel opened, templates' slots and all.
        dropPendingPick();
        m_imageSelctedView->imageCollectionView()->clearSelection();
        view.removeForegroundLayers();
        view.setBackground(savedBackground);
        // The placements were taken together with this frame, so the frame goes first and the
        // relayout below then fits both to the room without the panel.
        view.setFrame(savedFrame);
        view.restore(savedPlacements);
        view.setReference(savedReference);
        m_views.sizeLabelText(savedBackground.size);
    }

    m_views.relayoutComposition();
    if (isConfirmed)
        return recordChoice();
    // These frames date from before the panel opened, so they go in only after the relayout; added
    // earlier, they would be adjusted once too often.
    for (const Foreground& foreground : savedForegrounds)
        view.addForeground(foreground.picture, foreground.frame);
}

void BackgroundChooser::putBackOpeningArrangement()
{
    // Only while the panel is open: templates are laid out from elsewhere too.
    if (m_savedFrame.isEmpty())
        return;
    m_views.containerView->setFrame(m_savedFrame);
    m_views.containerView->restore(m_savedPlacements);
    m_views.containerView->setReference(m_savedReference);
}

void BackgroundChooser::dropPendingPick()
{
    m_photoRequest.reset();
    m_templates.cancel();
}

void BackgroundChooser::recordChoice()
{
    // It goes by the latest pick, which is what shows, whichever tab the user has gone on to.
    const QFImageSelectedView& list = *m_imageSelctedView->imageCollectionView();
    // At most one branch runs, and confirming without a pick runs none, so the recorded state
    // stays as it was.
    if (list.selectedCustomColor) {
        m_state.selectBackgroundPhotoType = SelectBackgroundPhotoType::color;
        m_state.bUsedBgForEraserImage = true;
        // A colour leaves no template in use, so the one of an earlier choice is forgotten.
        m_state.pageEditOption.materialModel.reset();
    } else if (list.selectedCustomAlbumImage.value_or(false)) {
        recordPicture(SelectBackgroundPhotoType::local, "album");
    } else if (list.selectedMaterial) {
        recordPicture(SelectBackgroundPhotoType::design, list.selectedMaterial->title.value_or(""));
        m_state.pageEditOption.materialModel = list.selectedMaterial;
        m_tips.showManualTipsIfNeeded(list.selectedMaterial);
    } else if (list.selectedCustomAlbumImage.has_value() &&
               m_imageSelctedView->selectedCurrentThemeType() == QFSelectedCurrentThemeType::mine) {
        m_state.needHighQulitySave = true;
    }
}

void BackgroundChooser::recordPicture(SelectBackgroundPhotoType type, const QString& name)
{
    QFEraserBehaviorLog::logTemplateName(name);
    m_state.selectBackgroundPhotoType = type;
    m_state.bUsedBgForEraserImage = true;
    // Cropping reads this identifier to select a preset. With the free size, a preset chosen for
    // the former background isn't carried over to a picture of another shape.
    m_state.selectedCutdentidier = EditorState::kFreeSize;
    m_state.needHighQulitySave = true;
}
