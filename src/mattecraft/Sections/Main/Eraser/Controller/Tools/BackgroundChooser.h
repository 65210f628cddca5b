#pragma once

#include "mattecraft/Sections/Main/Eraser/Controller/EditorState.h"
#include "mattecraft/Sections/Main/Eraser/Controller/EditorViews.h"
#include "mattecraft/Sections/Main/Eraser/View/QFImageBackgroundSelectedView.h"

class ManualTips;
class Templates;

/// Shows each pick of the background panel at once, and keeps it or takes it back when the panel closes.
class BackgroundChooser {
public:
    BackgroundChooser(EditorViews& views, EditorState& state, Templates& templates, ManualTips& tips);

    void showBackgroundPanel();

private:
    struct Foreground {
        QImage picture;
        QRectF frame;
    };

    void backgroundPhotoPicked(const QFMediaModel& photo);
    void backgroundMaterialPicked(const QFMaterialModel& material);
    void backgroundColorPicked(const QColor& color);
    void finishBackgroundChooser(bool isConfirmed);

    /// A picture that is still on its way must not land on a later choice.
    void dropPendingPick();
    /// Each pick starts from the arrangement that the panel opened on, so that trying backdrops of other shapes,
    /// or a template's slots, loses nothing of it.
    void putBackOpeningArrangement();
    void recordChoice();
    void recordPicture(SelectBackgroundPhotoType type, const QString& name);

    EditorViews& m_views;
    EditorState& m_state;
    Templates& m_templates;
    ManualTips& m_tips;
    QFImageBackgroundSelectedView* m_imageSelctedView;
    /// Lives as long as the photo that is being read is wanted.
    std::unique_ptr<QObject> m_photoRequest;

    // What cancelling brings back.
    Background m_savedBackground;
    QRectF m_savedFrame;
    std::vector<CompositionView::Placement> m_savedPlacements;
    CompositionView::Reference m_savedReference;
    std::vector<Foreground> m_savedForegrounds;
};
