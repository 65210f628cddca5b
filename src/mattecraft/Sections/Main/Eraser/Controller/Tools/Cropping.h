#pragma once

#include "Platform/Photos/QFPictureKit/CropEditorScreen.h"
#include "mattecraft/Sections/Main/Eraser/Controller/EditorState.h"
#include "mattecraft/Sections/Main/Eraser/Controller/EditorViews.h"
#include "mattecraft/Sections/Main/Eraser/View/QFCutSizeSelectedView.h"

/// Cuts the background to a ratio or an output size. The layers stay movable, and keep their places on it.
class Cropping : public QObject {
public:
    Cropping(EditorViews& views, EditorState& state);

    void openResizeEditor();

private:
    void showCropEditor(const QImage& picture);
    /// Has the panel show the size that the composition has, so that confirming it changes nothing.
    void showCurrentSize(QSize size);
    void cropPresetChosen(const QFCutTypeModel& preset);
    void showCustomSizeAlert();
    void customSizeEntered(int width, int height);
    void finishResizeEditor(bool isDone);
    void close();

    EditorViews& m_views;
    EditorState& m_state;
    QFCutSizeSelectedView* m_cutSizeSelctedView;
    CropEditorScreen* m_cropEditor = nullptr;
    /// The size that the user typed while the panel is open.
    std::optional<QSize> m_typedSize;
    /// The typed size that the composition was given last.
    std::optional<QSize> m_customSize;
};
