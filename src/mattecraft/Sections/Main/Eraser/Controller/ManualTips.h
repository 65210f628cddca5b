#pragma once

#include "mattecraft/Sections/Main/Eraser/Controller/EditorState.h"
#include "mattecraft/Sections/Main/Eraser/Controller/EditorViews.h"

/// The hints that point the user to a tool, each once for all time.
class ManualTips : public QObject {
public:
    ManualTips(EditorViews& views, const EditorState& state);

    /// Teaches the pinch, and then looks for a tip.
    void offerAfterResult();
    /// `material` is the template that has just been chosen, if any.
    void showManualTipsIfNeeded(const std::optional<QFMaterialModel>& material = {});

private:
    void showManualTipsLater();
    /// For a template of a couple, whose heads are best kept and the rest erased by hand.
    void showCoupleTip(const QString& flag);

    EditorViews& m_views;
    const EditorState& m_state;
    TipBubble* m_manualTipsPopupView;
};
