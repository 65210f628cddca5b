#pragma once

#include "mattecraft/Sections/Main/Eraser/View/EditorPanel.h"
#include "mattecraft/Sections/Main/Eraser/View/PenSizeRow.h"

/// The height that a screen keeps free below a photo that is cut by hand.
inline constexpr double kManualCutBottomHeight = kEditorManualPanelHeight;

/// The panel for erasing and restoring by hand, named "manual". Its controls are "ereaser_minus", "ereaser_add",
/// "automaticButton", "undo", "redo", "penSizeSlider" and "penSizeValueLabel".
class QFManualOperateEreaserView : public EditorPanel {
public:
    explicit QFManualOperateEreaserView(QWidget* parent);

    /// In points. Only the user's moves are reported, and the label follows by itself.
    Slider* penSizeSlider() const { return m_penSize->slider(); }
    Label* penSizeValueLabel() const { return m_penSize->valueLabel(); }
    /// Selected in erase mode.
    Button* ereaser_minus() const { return m_eraseButton; }
    /// Selected while a tap fills a whole region.
    Button* automaticButton() const { return m_automaticButton; }

    /// As if the user had tapped the erase button.
    void selectEraseMode() { selectMode(true); }
    /// Both buttons are enabled until told otherwise.
    void setCanRevert(bool canUndo, bool canRedo);

    std::function<void(bool isConfirmed)> selectedSureHandle;
    std::function<void(bool isUndo)> revertHandle;
    std::function<void(int size)> penSizeChangeHandle;
    Action penSizeChangedEndHandle;
    std::function<void(bool isErase)> selectedMinusOrAddHandle;

private:
    void finish(bool isConfirmed) override { notify(selectedSureHandle, isConfirmed); }
    QLayout* makeTopRow();
    QLayout* makeModeRow();
    void selectMode(bool isErase);

    PenSizeRow* m_penSize;
    Button* m_eraseButton = nullptr;
    Button* m_restoreButton = nullptr;
    Button* m_automaticButton = nullptr;
    Button* m_undoButton = nullptr;
    Button* m_redoButton = nullptr;
};
