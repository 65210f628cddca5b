/*
 * Joins the panel to the owner that applies its effect: values go out through the delegate while
 * the user tries them, and the closing then says whether they stay.
 */
#pragma once

#include "mattecraft/Sections/IDCardMade/Beauty/QFBeautySliderView.h"
#include "mattecraft/Sections/Main/Eraser/View/EditorPanel.h"

class WhiteningDelegate {
public:
    virtual void applyWhitening(double whitening, double smoothing) = 0;
    virtual void whiteningDone() = 0;
    virtual void whiteningCancelled() = 0;

protected:
    // Protected, so that an owner cannot be deleted through this interface.
    ~WhiteningDelegate() = default;
};

/// The panel for whitening and smoothing, named "whitening".
class QFEreaserToolsContainerView : public EditorPanel {
public:
    QFEreaserToolsContainerView(QWidget* parent, const QString& title);

    QFBeautySliderView* beautySlider() const { return m_beautySlider; }

    /// The panel's owner, which outlives it.
    WhiteningDelegate* whiteningdelegate = nullptr;

private:
    void finish(bool isConfirmed) override;

    QFBeautySliderView* m_beautySlider;
};
