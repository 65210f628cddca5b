#pragma once

#include "Platform/Photos/PhotoLibrary.h"
#include "mattecraft/Sections/Main/Eraser/Controller/EditorState.h"
#include "mattecraft/Sections/Main/Eraser/Controller/EditorViews.h"

/// Writes the composition to the photo album: a PNG when its background is transparent, else a JPEG.
class Saving : public QObject {
public:
    Saving(EditorViews& views, EditorState& state) : m_views(views), m_state(state) {}

    /// Has the user log in first, if need be.
    void actionForSaveImage();
    /// Saves a template as it came, which needs no login.
    void saveTemplate();

private:
    void logSaveIntent() const;
    QString backgroundName() const;
    void renderComposition();
    void saveComposedImage(const Composition& composition, QSize size, PhotoLibrary::SaveCompletion completion);
    void albumSaveCompleted(const Result<PhotoAsset>& saved, const Composition& composition);
    void reportAlbumSave(const Result<PhotoAsset>& saved);
    void showSavedAlert();

    EditorViews& m_views;
    EditorState& m_state;
};
