#pragma once

#include "Platform/UI/View.h"
#include "mattecraft/Sections/IDCardMade/Beauty/BeautyOption.h"

#include <QPointer>

#include <memory>

/// Smooths and whitens one portrait, and shows the result in one view. Every run starts from the picture as it was
/// given. Making a processor costs nothing, so there may be a new one for each change.
class QFProcessImageByFilters {
public:
    /// Runs on any thread, so it must capture only values.
    using Filter = std::function<QImage(const QImage&)>;

    /// Without a view, only `render` does anything.
    QFProcessImageByFilters(const QFEditorPhotoBeautyOption& state, const QImage& image,
                            ImageView* imageView = nullptr);

    /// Adds a filter after the smoothing and those added before. Whitening comes last.
    void addFilter(Filter filter) { m_filterGroup.push_back(std::move(filter)); }

    /// Renders `newState` in the background, then shows it and calls `completion`. The work belongs to the view and
    /// outlives the processor. Of the requests for one view that pile up, only the latest is rendered.
    void process(Action completion = {});
    /// Drops what is under way for the view, which is about to show something else.
    static void cancelProcessing(ImageView& imageView);

    /// Renders `newState` on the calling thread, as for saving. Any thread may call it on a copy of its own.
    QImage render() const;

    /// What this processor showed last; null before that. It lags behind `newState` while a slider moves.
    const QImage& outputImage() const { return *m_outputImage; }

    QFEditorPhotoBeautyOption stateManager;
    QFBeautyOptionState oldState;
    /// Only its whitening and smoothing are read; what is absent counts as 0.
    std::optional<QFBeautyOptionState> newState;

private:
    QImage m_image;
    QPointer<ImageView> m_imageView;
    std::vector<Filter> m_filterGroup;
    std::shared_ptr<QImage> m_outputImage = std::make_shared<QImage>();
};
