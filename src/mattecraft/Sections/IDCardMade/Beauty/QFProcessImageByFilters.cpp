/*
 * Turns slider values into filter strengths and renders the portrait, either directly or in a
 * background job attached to the image view. Smoothing runs first, then the added filters in
 * order, then the exposure.
 */
#include "mattecraft/Sections/IDCardMade/Beauty/QFProcessImageByFilters.h"

#include "Platform/Core/Attached.h"
#include "Platform/Core/Background.h"
#include "mattecraft/Sections/IDCardMade/Beauty/Filters/BeautyFilters.h"

namespace {

constexpr double kSliderPerSmoothingDegree = 125;
constexpr double kSliderPerExposureValue = 200;

struct BeautyJob : LatestJob {};

} // namespace

QFProcessImageByFilters::QFProcessImageByFilters(const QFEditorPhotoBeautyOption& state, const QImage& image,
                                                 ImageView* imageView)
    : stateManager(state), oldState(state.oldBeautyOptionState), m_image(image), m_imageView(imageView)
{
}

void QFProcessImageByFilters::process(Action completion)
{
    if (!m_imageView)
        return;
    const auto show = [view = m_imageView.data(), output = m_outputImage, completion](const QImage& result) {
        // A null result leaves the view as it was, and `completion` isn't called.
        if (result.isNull())
            return;
        *output = result;
        view->setImage(result);
        notify(completion);
    };
    // The job renders a copy, so later changes to `newState` don't reach it.
    attached<BeautyJob>(*m_imageView).run([copy = *this] { return copy.render(); }, show);
}

void QFProcessImageByFilters::cancelProcessing(ImageView& imageView)
{
    attached<BeautyJob>(imageView).cancel();
}

QImage QFProcessImageByFilters::render() const
{
    const QFBeautyOptionState state = newState.value_or(QFBeautyOptionState{});
    QImage picture = SkinSmoothingFilter{state.doubleFilter.value_or(0) / kSliderPerSmoothingDegree}(m_image);
    for (const Filter& filter : m_filterGroup)
        picture = filter(picture);
    return exposureAdjusted(std::move(picture), state.whitening.value_or(0) / kSliderPerExposureValue);
}
