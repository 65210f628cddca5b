/*
 * Drives two slider panels that change the look of the cut-outs: one for whitening and smoothing,
 * one for brightness and saturation. Moving a slider only previews a look on the first layer.
 * finishAdjust() then commits or discards the pending look on every layer and closes the panel.
 * The committed and pending looks live in each layer's options, so this class holds no copy that
 * could go stale.
 */
#include "mattecraft/Sections/Main/Eraser/Controller/Tools/Adjustments.h"

#include "QFCommonConst/Localization.h"
#include "mattecraft/Utils/Events/QFEraserBehaviorLog.h"

using QFEraserBehaviorLog::Event;
using Layer = QFPhotoEditContentView;

namespace {

// A value is logged only if it differs from both the committed and the neutral one. If neutral
// were 0, going from 0.3 to 0.6 would log and going from 0.3 back to 0 would not. Without a
// pending look the committed one stands in, and nothing differs.
void logChanges(const QFEditorPhotoBeautyOption& option)
{
    const QFBeautyOptionState neutral;
    const QFBeautyOptionState& old = option.oldBeautyOptionState;
    const QFBeautyOptionState pending = option.newBeautyOptionState.value_or(old);
    if (pending.brightness != old.brightness && pending.brightness != neutral.brightness)
        QFEraserBehaviorLog::log(Event::use_beautifyPage_brightness);
    if (pending.saturation != old.saturation && pending.saturation != neutral.saturation)
        QFEraserBehaviorLog::log(Event::use_beautifyPage_saturation);
}

} // namespace

Adjustments::Adjustments(EditorViews& views)
    : m_views(views),
      m_whiteningView(views.addPanel(new QFEreaserToolsContainerView(&views.screen, QFLang("key_beautyface")))),
      m_beautyOperateView(views.addPanel(new QFBeautyOperateView(&views.screen)))
{
    // The panels hold a bare pointer to this object from here on, so it must live for as long as
    // they can call back.
    m_whiteningView->whiteningdelegate = this;
    m_beautyOperateView->valueChanged = std::bind_front(&Adjustments::adjustValueChanged, this);
    m_beautyOperateView->selectedSureHandle = std::bind_front(&Adjustments::finishAdjust, this);
}

void Adjustments::openWhitening()
{
    QFEraserBehaviorLog::log(Event::click_portrait_cosmetic);
    showWhiteningPanel();

    const QFBeautyOptionState look = committedLook();
    QFBeautySliderView& slider = *m_whiteningView->beautySlider();
    slider.defaultWhiteningValue = look.whitening.value_or(QFBeautyOptionState::kOfferedStrength);
    slider.defaultDoubleFilterValue = look.doubleFilter.value_or(QFBeautyOptionState::kOfferedStrength);
    slider.setValues(slider.defaultWhiteningValue, slider.defaultDoubleFilterValue);
    // The starting strengths are previewed at once, so confirming without touching a slider keeps
    // them. A strength never set before starts at the offered one.
    applyWhitening(slider.defaultWhiteningValue, slider.defaultDoubleFilterValue);
}

void Adjustments::showAdjustPanel()
{
    QFEraserBehaviorLog::log(Event::click_successPage_beautify);
    open(*m_beautyOperateView, true);
    m_beautyOperateView->prime(committedLook());
}

void Adjustments::applyWhitening(double whitening, double smoothing)
{
    // Each preview starts from the committed look, so it replaces the last preview and leaves the
    // committed brightness and saturation alone.
    QFBeautyOptionState look = committedLook();
    look.whitening = whitening;
    look.doubleFilter = smoothing;
    if (Layer* layer = m_views.containerView->firstLayer())
        layer->previewLook(look);
}

void Adjustments::whiteningDone()
{
    finishAdjust(true);
    // Read after finishAdjust(), so the old state already holds what was confirmed. An unset
    // strength compares as less than 1, and the first layer that qualifies ends the loop, so the
    // event is logged at most once.
    for (const Layer* layer : m_views.containerView->photoContainer()) {
        const QFBeautyOptionState& look = layer->editorPhotoBeautyOption().oldBeautyOptionState;
        const bool isWhitened = look.whitening >= 1;
        const bool isSmoothed = look.doubleFilter >= 1;
        if (isWhitened || isSmoothed) {
            return QFEraserBehaviorLog::log(Event::use_portrait_cosmetic, {{"_whitening_", isWhitened ? "1" : "0"},
                                                                           {"_smooth_", isSmoothed ? "1" : "0"}});
        }
    }
}

void Adjustments::adjustValueChanged(float value, const QString& key)
{
    Layer* layer = m_views.containerView->firstLayer();
    if (!layer)
        return;
    // One slider reports at a time, so the pending look is built upon: after brightness 0.4, a
    // change of saturation still carries the 0.4. Any key but the brightness one sets the
    // saturation.
    QFBeautyOptionState look = layer->editorPhotoBeautyOption().newBeautyOptionState.value_or(committedLook());
    (key == QFBeautyOperateView::kBrightnessKey ? look.brightness : look.saturation) = value;
    layer->previewLook(look);
}

void Adjustments::showWhiteningPanel()
{
    open(*m_whiteningView, false);
}

// finishAdjust() is the counterpart: it turns the layer buttons on again, closes the panel and
// lays the composition out anew.
void Adjustments::open(EditorPanel& panel, bool hidesNavigationBar)
{
    m_views.openPanel(panel, kEditorSliderPanelHeight, hidesNavigationBar);
    m_views.relayoutComposition();
    m_views.layerControls->hideLayerChrome();
    m_views.containerView->setShowsButtonsWhenClicked(false);
}

void Adjustments::finishAdjust(bool isConfirmed)
{
    for (Layer* layer : m_views.containerView->photoContainer()) {
        if (isConfirmed) {
            // Logged before the commit, while the old and the pending values can still be
            // compared.
            logChanges(layer->editorPhotoBeautyOption());
            layer->commitLook();
        } else {
            layer->discardLook();
        }
    }
    m_views.containerView->setShowsButtonsWhenClicked(true);
    m_views.closePanel();
    m_views.relayoutComposition();
}

QFBeautyOptionState Adjustments::committedLook() const
{
    // Without a layer the neutral look is returned, so the panels can open on an empty
    // composition.
    const Layer* layer = m_views.containerView->firstLayer();
    return layer ? layer->editorPhotoBeautyOption().oldBeautyOptionState : QFBeautyOptionState();
}
