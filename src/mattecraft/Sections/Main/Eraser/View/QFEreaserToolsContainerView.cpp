/*
 * Puts the sliders into the panel's body and passes their values on to the delegate whenever they
 * report a change, then the panel's closing as done or cancelled. Without a delegate both are
 * dropped.
 */
#include "mattecraft/Sections/Main/Eraser/View/QFEreaserToolsContainerView.h"

QFEreaserToolsContainerView::QFEreaserToolsContainerView(QWidget* parent, const QString& title)
    : EditorPanel(parent, "whitening", title), m_beautySlider(new QFBeautySliderView(this))
{
    body()->addWidget(m_beautySlider, 1);
    m_beautySlider->sliderChanged = [this](double whitening, double smoothing) {
        if (whiteningdelegate)
            whiteningdelegate->applyWhitening(whitening, smoothing);
    };
}

void QFEreaserToolsContainerView::finish(bool isConfirmed)
{
    if (whiteningdelegate)
        isConfirmed ? whiteningdelegate->whiteningDone() : whiteningdelegate->whiteningCancelled();
}
