#pragma once

#include "mattecraft/Sections/Main/Eraser/Controller/EditorViews.h"
#include "mattecraft/Sections/Main/Eraser/Controller/Tools/MaskPainter.h"

/// Refining one layer by hand: its photo takes the composition's place, and the painted mask becomes its new shape.
class ManualErase {
public:
    explicit ManualErase(EditorViews& views);

    /// Works on the selected layer, or else the first.
    void openManualEdit();

private:
    struct Refined;

    static std::optional<Refined> renderManualCutout(const QImage& photo, const QImage& painting);
    void showManualPanel(MaskPainter::Materials materials);
    void finishManualErase(bool isConfirmed);
    void applyManualCutout(const Refined& refined);
    void close();

    EditorViews& m_views;
    QFManualOperateEreaserView* m_manualOperateView;
    MaskPainter m_painter;
    QPointer<QFPhotoEditContentView> m_layer;
};
