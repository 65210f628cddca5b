/*
 * Lets the user crop a flattened picture of the composition, then applies the crop to the
 * background alone. Opening composes that picture, lays the crop editor over the hidden
 * composition and has the panel show the current size. Presets and typed sizes set the editor's
 * crop option. Confirming crops either the reference background or the current one, and hands the
 * result to the views with the arrangement that later shapes start from. The identifier of the
 * chosen preset lives in the editor state, while the last typed size is kept here.
 */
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

/// Whether a composition of that size can have come from the option, so that the option leaves it as it is.
bool describes(const CropOption& option, QSize size)
{
    // For 16:9, or 1.7778, a size of 1000 × 562 gives 1.7794 and still matches, while 1000 × 560
    // gives 1.7857 and doesn't.
    constexpr double kRatioTolerance = 0.005;
    switch (option.kind) {
    case CropOption::Kind::free:
        return true;
    case CropOption::Kind::ratio:
        return std::abs(*option.aspect() - double(size.width()) / size.height()) < kRatioTolerance;
    case CropOption::Kind::pixels:
        return option.size == size;
    }
    return false;
}

/// Within a pixel, which a ratio's rounding may take.
bool isAlmost(QSize size, QSize other)
{
    return std::abs(size.width() - other.width()) <= 1 && std::abs(size.height() - other.height()) <= 1;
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
    // Without a picture nothing has been opened or hidden yet, so there is nothing to undo.
    if (picture.isNull())
        return;
    m_cropEditor = new CropEditorScreen(&m_views.screen, picture, QFAlphaBackgroundView::brush());
    showCurrentSize(picture.size());
    connect(m_cropEditor, &CropEditorScreen::customSizeRequested, this, &Cropping::showCustomSizeAlert);

    // This panel reaches down over the bottom inset.
    m_views.openPanel(*m_cutSizeSelctedView, kEditorBackgroundPanelHeight, true);
    // From its top down to the screen's bottom. This comes before the margins below, which use the
    // new height.
    m_cutSizeSelctedView->resize(m_cutSizeSelctedView->width(), m_views.screen.height() - m_cutSizeSelctedView->y());
    m_views.setCompositionVisible(false);
    m_cropEditor->setContentsMargins(0, DeviceProfile::statusBarHeight(), 0, m_cutSizeSelctedView->height());
    fillParent(m_cropEditor);
    // The editor was created after the panel and would otherwise cover it.
    m_cutSizeSelctedView->raise();
    showGestureGuide(GestureGuideKind::clip);
}

void Cropping::showCurrentSize(QSize size)
{
    m_typedSize.reset();
    // A typed size belongs to no preset, so it is recognised by its pixels. If the background has
    // changed its size since, the comparison fails and the presets are tried.
    if (m_customSize == size && m_state.selectedCutdentidier == EditorState::kFreeSize) {
        m_cutSizeSelctedView->select({});
        return m_cropEditor->setCrop({CropOption::Kind::pixels, size});
    }
    const std::optional<QFCutTypeModel> preset = m_cutSizeSelctedView->preset(m_state.selectedCutdentidier);
    // The recorded preset may be out of date: with 1:1 recorded and a background of 1200 × 800 by
    // now, the ratio is 1.5 and the panel shows the free size.
    const bool isShown = preset && describes(optionOf(*preset), size);
    m_cutSizeSelctedView->select(isShown ? m_state.selectedCutdentidier : EditorState::kFreeSize);
    m_cropEditor->setCrop(isShown ? optionOf(*preset) : CropOption());
}

void Cropping::cropPresetChosen(const QFCutTypeModel& preset)
{
    if (!preset.aspect)
        return;
    // A preset replaces a typed size, which would otherwise win when the crop is confirmed.
    m_typedSize.reset();
    m_cropEditor->setCrop(optionOf(preset));
}

void Cropping::showCustomSizeAlert()
{
    auto alert = std::make_unique<QFCustomSizeAlert>();
    // Tied to the editor, since customSizeEntered uses it and close() lets it go.
    alert->completeHandle = guarded(m_cropEditor, [this](int width, int height) { customSizeEntered(width, height); });
    m_views.screen.present(std::move(alert));
}

void Cropping::customSizeEntered(int width, int height)
{
    // A typed size is no preset's.
    m_typedSize = QSize(width, height);
    m_cutSizeSelctedView->select({});
    m_cropEditor->setCrop({CropOption::Kind::pixels, *m_typedSize});
}

void Cropping::finishResizeEditor(bool isDone)
{
    const CompositionView& view = *m_views.containerView;
    const QSize size = view.background().size;
    const QRect pixels = m_cropEditor->cropRect();
    const QSize output = m_cropEditor->outputSize();
    // Both sizes have to match. A crop of the whole picture to another output size is a change,
    // and so is a smaller part scaled up to the old size. A difference of one pixel is taken for
    // rounding, so the background isn't resampled for it.
    const bool isUnchanged = isAlmost(pixels.size(), size) && isAlmost(output, size);
    if (!isDone || isUnchanged)
        return close();

    const QString chosen = m_cutSizeSelctedView->cutsTypeCollectionView()->selectedCellIdentidier;
    m_state.selectedCutdentidier = m_typedSize || chosen.isEmpty() ? EditorState::kFreeSize : chosen;
    // Empty when a preset was confirmed, which forgets an earlier typed size.
    m_customSize = m_typedSize;
    m_state.needHighQulitySave = false;

    // A shape chosen without moving its frame is taken from the reference, so that shapes never build on one
    // another and coming back to one brings its arrangement back. A frame that the user moved or resized cuts what it
    // showed, and later shapes are taken from that.
    CompositionView::Reference next = view.reference();
    const bool isShape =
        !next.arrangement.isEmpty() && pixels == CropFrame(size, m_cropEditor->cropOption().aspect()).pixelRect();
    const Background source = isShape ? next.background : view.background();
    // A shape's part is in the pixels of the reference background, the other one in those of the
    // current background, so `part` and `source` have to be chosen by the same test.
    const QRect part = isShape ? next.arrangement.reshape(output).toAlignedRect() : pixels;
    // Only a frame set by hand changes the arrangement, and then the cropped background becomes
    // the new reference as well. After a mere shape the reference background stays whole.
    if (!isShape)
        next.arrangement.cut(pixels, size, output);
    m_views.whileWaiting([source, part, output] { return source.cropped(part, output); },
                         [this, next, isShape](const std::optional<Background>& cropped) {
                             // Closes even if the cropping gave nothing; the composition then
                             // reappears with its old background.
                             close();
                             if (cropped)
                                 m_views.showShape({next.arrangement, isShape ? next.background : *cropped}, *cropped);
                         });
}

void Cropping::close()
{
    // The pointer is cleared along with the editor, so nothing here can reach a discarded one.
    discard(std::exchange(m_cropEditor, nullptr));
    m_views.setCompositionVisible(true);
    m_views.closePanel();
}
