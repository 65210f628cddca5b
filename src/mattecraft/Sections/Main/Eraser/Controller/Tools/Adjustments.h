/*
 * Declares the controller behind both panels, each with its own view. It listens to the whitening
 * view as a private delegate, so outside code can open a panel but can't call the callbacks.
 */
#pragma once

#include "mattecraft/Sections/Main/Eraser/Controller/EditorViews.h"
#include "mattecraft/Sections/Main/Eraser/View/QFBeautyOperateView.h"
#include "mattecraft/Sections/Main/Eraser/View/QFEreaserToolsContainerView.h"

/// The two panels that change the first layer's look: brightness and saturation, and whitening and smoothing.
class Adjustments final : private WhiteningDelegate {
public:
    explicit Adjustments(EditorViews& views);

    void openWhitening();
    void showAdjustPanel();

private:
    void applyWhitening(double whitening, double smoothing) override;
    void whiteningDone() override;
    // Ends through the shared finishAdjust, as a choice that was not confirmed.
    void whiteningCancelled() override { finishAdjust(false); }
    void adjustValueChanged(float value, const QString& key);

    void showWhiteningPanel();
    void open(EditorPanel& panel, bool hidesNavigationBar);
    void finishAdjust(bool isConfirmed);
    QFBeautyOptionState committedLook() const;

    EditorViews& m_views;
    QFEreaserToolsContainerView* m_whiteningView;
    QFBeautyOperateView* m_beautyOperateView;
};
