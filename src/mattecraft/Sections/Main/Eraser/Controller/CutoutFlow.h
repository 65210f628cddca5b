#pragma once

#include "Platform/UI/Toast.h"
#include "mattecraft/Sections/Main/Eraser/Client/QFEraserManager.h"
#include "mattecraft/Sections/Main/Eraser/Controller/CutoutPlacement.h"

class ManualTips;

/// The road from a picked photo to a cut-out: loading, the service's work, and what the user sees meanwhile and when
/// it fails.
class CutoutFlow : public QObject {
public:
    CutoutFlow(EditorViews& views, EditorState& state, Templates& templates, ManualTips& tips);

    /// Loads the picked photo and cuts it out. With `replacing` it takes the place of the selected layer's picture.
    void loadSourcePhoto(bool replacing);
    /// Lets the user pick the photo of a further layer.
    void addNewEraser();
    /// Lets the user pick a photo in place of the selected layer's.
    void pickReplacement();
    /// Has the first layer's photo cut out again as that type.
    void requestRecut(int type);

    /// The service has answered for a photo, one way or the other.
    Action onAnswer;

private:
    using CutoutResult = QFEraserManager::CutoutResult;

    void startNewEraser();
    void showPhoto(const QImage& photo);
    /// Says why, long enough to be read, and leaves the editor.
    void giveUpOnPhoto(const QString& reason);
    void startCutout();
    void sendPhotoDataForCutout(const std::optional<QByteArray>& data);
    void updateCutoutProgress(int percent);
    void requestReCutout(int type, const QString& fileId, const QByteArray& photoData);
    void handleCutoutResult(const CutoutResult& result, CutoutPurpose purpose);
    void showCutout(const Cutout& cutout, CutoutPurpose purpose);
    /// `serviceReason` is what the service said of a failed task.
    void showCutoutFailure(CutoutPurpose purpose, const QString& serviceReason = {});
    void showCutoutErrorPage(const QString& detail);
    void returnToEditing();

    QString progressText(int percent) const;
    void showWaiting(const QString& text, QWidget* host);
    void hideWaiting();

    EditorViews& m_views;
    EditorState& m_state;
    ManualTips& m_tips;
    CutoutPlacement m_placement;
    /// Of the photo that was loaded last.
    CutoutPurpose m_purpose = CutoutPurpose::newLayer;
    /// What the latest re-cut asked for, which its failure may name.
    int m_recutType = 0;
    QPointer<Toast> m_waiting;
};
