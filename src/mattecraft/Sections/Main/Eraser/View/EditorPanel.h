#pragma once

#include "Platform/UI/Controls.h"

// The panels' heights, without the bottom inset.
inline constexpr int kEditorManualPanelHeight = 208;
inline constexpr int kEditorBackgroundPanelHeight = 186;
inline constexpr int kEditorSliderPanelHeight = 155;

/// A tool's controls over a row with cancel, the tool's title and confirm. The two buttons are named
/// "<name>Cancel" and "<name>Confirm". A panel only reports; its owner shows, places and hides it.
class EditorPanel : public View {
public:
    /// For `Screen::addEscapeButton`.
    Button* cancelButton() const { return m_cancel; }

protected:
    EditorPanel(QWidget* parent, const QString& name, const QString& title);

    /// The room above the row, for the tool's controls.
    QVBoxLayout* body() const { return m_body; }
    virtual void finish(bool isConfirmed) = 0;

private:
    QVBoxLayout* m_body;
    Button* m_cancel;
};

/// An icon over a caption, both in the accent colour while it is selected.
Button* makeToolButton(QWidget* parent, const QString& objectName, const QString& title, const QString& imageName,
                       Action onTap);

/// A slider in the panels' look.
Slider* makePanelSlider(QWidget* parent, const QString& objectName, const QString& label);
