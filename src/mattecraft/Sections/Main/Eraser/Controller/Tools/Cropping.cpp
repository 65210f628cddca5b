#include "mattecraft/Sections/Main/Eraser/Controller/Tools/Cropping.h"

#include "Platform/Core/DeviceProfile.h"
#include "mattecraft/Sections/Main/Eraser/View/QFCustomSizeAlert.h"
#include "mattecraft/Utils/CustomUI/GestureGuide.h"
#include "mattecraft/Utils/CustomUI/QFAlphaBackgroundView.h"

namespace {

CropOption optionOf(const QFCutTypeModel& preset)
{
    const auto spec = preset.sizeSpec();
    if (!spec)
        return {};
    return {spec->kind == QFCutTypeModel::SizeSpec::ratio ? CropOption::Kind::ratio : CropOption::Kind::pixels,
            {spec->width, spec->height}};
}

} // namespace

Cropping::Cropping(EditorViews& views, EditorState& state)
    : m_views(views), m_state(state),
      m_cutSizeSelctedView(views.addPanel(new QFCutSizeSelectedView(&views.screen, state.isColorOpening())))
{
    m_cutSizeSelctedView->cutsTypeCollectionView()->selecteCutTypeModelReturn =
        std::bind_front(&Cropping::cropPresetChosen, this);
    m_cutSizeSelctedView->selectedSureHandle = std::bind_front(&Cropping::finishResizeEditor, this);
}

void Cropping::openResizeEditor()
{
    m_views.layerControls->hideLayerChrome();
    m_views.whileWaiting(
        [composition = m_views.containerView->snapshotComposition()] {
            return compose(composition, composition.background.size);
        },
        [this](const QImage& picture) { showCropEditor(picture); });
}

void Cropping::showCropEditor(const QImage& picture)
{
    if (picture.isNull())
        return;
    m_cropEditor = new CropEditorScreen(&m_views.screen, picture, QFAlphaBackgroundView::brush());
    m_cropEditor->setCrop(m_presetOption);
    connect(m_cropEditor, &CropEditorScreen::customSizeRequested, this, &Cropping::showCustomSizeAlert);

    // This panel reaches down over the bottom inset.
    m_views.openPanel(*m_cutSizeSelctedView, kEditorBackgroundPanelHeight, true);
    m_cutSizeSelctedView->resize(m_cutSizeSelctedView->width(), m_views.screen.height() - m_cutSizeSelctedView->y());
    m_views.setCompositionVisible(false);
    m_cropEditor->setContentsMargins(0, DeviceProfile::statusBarHeight(), 0, m_cutSizeSelctedView->height());
    fillParent(m_cropEditor);
    m_cutSizeSelctedView->raise();
    showGestureGuide(GestureGuideKind::clip);
}

void Cropping::cropPresetChosen(const QFCutTypeModel& preset)
{
    if (!preset.aspect)
        return;
    m_presetOption = optionOf(preset);
    m_cropEditor->setCrop(m_presetOption);
}

void Cropping::showCustomSizeAlert()
{
    auto alert = std::make_unique<QFCustomSizeAlert>();
    alert->completeHandle = guarded(m_cropEditor, [this](int width, int height) { customSizeEntered(width, height); });
    m_views.screen.present(std::move(alert));
}

void Cropping::customSizeEntered(int width, int height)
{
    m_cropEditor->setCrop({CropOption::Kind::pixels, {width, height}});
}

void Cropping::finishResizeEditor(bool isDone)
{
    m_state.selectedCutdentidier = m_cutSizeSelctedView->cutsTypeCollectionView()->selectedCellIdentidier;
    if (!isDone) {
        m_cutSizeSelctedView->reset();
        m_presetOption = {};
        return close();
    }
    m_state.needHighQulitySave = false;
    const QRect pixels = m_cropEditor->cropRect();
    m_views.whileWaiting([background = m_views.containerView->background(), pixels,
                          size = m_cropEditor->outputSize()] { return background.cropped(pixels, size); },
                         [this, pixels](const std::optional<Background>& cropped) {
                             close();
                             if (cropped)
                                 applyCropResult(*cropped, pixels);
                         });
}

void Cropping::applyCropResult(const Background& cropped, const QRect& pixels)
{
    CompositionView& view = *m_views.containerView;
    const QRectF kept = EditorGeometry::shownRect(pixels, view.background().size, view.frame().size());
    // The layers go by what the crop kept, not by the background as a whole.
    const std::vector<CompositionView::Placement> placements = view.placements();
    m_views.showBackground(cropped);
    for (const CompositionView::Placement& placement : placements)
        moveLayerThroughCrop(*placement.layer, placement.frame, kept);
}

void Cropping::moveLayerThroughCrop(QFPhotoEditContentView& layer, const QRectF& frame, const QRectF& kept) const
{
    layer.setFrame(EditorGeometry::frameAfterCrop(frame, kept, m_views.containerView->frame().size()));
}

void Cropping::close()
{
    discard(std::exchange(m_cropEditor, nullptr));
    m_views.setCompositionVisible(true);
    m_views.closePanel();
}
