#pragma once

#include "mattecraft/Sections/Main/Eraser/Controller/Composition/EditorGeometry.h"
#include "mattecraft/Sections/Main/Eraser/Controller/Composition/LayerControls.h"
#include "mattecraft/Sections/Main/Eraser/View/QFChangeBottomView.h"
#include "mattecraft/Utils/CustomUI/QFBaseViewController.h"

class EditorPanel;

enum class QFEditorNavigationMode : quint8 { hidden = 0, save = 1, templateSave = 2, saveAndClose = 4 };

/// How a composition that shows moves into its new place.
struct Glide {
    /// Where it showed, or empty when it did not.
    QRectF from;
    Duration duration{};
};

/// The views that the editor's flows and tools share, and how they are laid out. The screen owns the widgets.
class EditorViews {
public:
    EditorViews(QFBaseViewController& screen, bool isWhiteImageStyle);

    EditorGeometry::Stage stage() const;
    /// The place of a picture above the open panel, or else above the bottom bar.
    QRectF fitRect(const QSizeF& picture) const;
    /// Moves the composition to that place, and scales its layers with it.
    void relayoutComposition();
    /// Shows a background in its place, and its size in the label. The layers keep their places on it. The first one
    /// reveals the composition.
    void showBackground(const Background& background, const Glide& glide = {});
    /// Shows the shape that the reference has been given, with `background` as the part of it that is shown.
    void showShape(const CompositionView::Reference& reference, const Background& background);
    void setSizeLabelText(const QString& text);
    /// Has the label show the size, such as "1000x800px".
    void sizeLabelText(QSize size);
    /// With its chequerboard and the size label.
    void setCompositionVisible(bool isVisible);
    /// The add button shows with the composition, but gives way to a handle that it would cover.
    void setAddButtonShown(bool isShown);
    /// Offers in the bottom bar the tools that can act on the layers: whitening only for a portrait on top.
    void offerTools();

    /// Hides a panel until it is opened, and has Esc cancel it.
    template <std::derived_from<EditorPanel> Panel>
    Panel* addPanel(Panel* panel)
    {
        preparePanel(*panel);
        return panel;
    }
    /// Slips a panel of that height, without the bottom inset, in place of the bottom bar and the bar's buttons.
    void openPanel(EditorPanel& panel, int height, bool hidesNavigationBar);
    void closePanel();
    bool isPanelOpen() const { return m_panel; }

    /// Runs short work in the background, while a veil named "editorBusy" keeps all input from the editor.
    template <typename Work, typename Completion>
    void whileWaiting(Work work, Completion done)
    {
        QWidget* veil = showVeil();
        runInBackground(veil, std::move(work), [veil, done = std::move(done)](auto result) {
            discard(veil);
            done(std::move(result));
        });
    }

    /// Shows the title, which gives way to any panel, whose own row says what it is.
    void showTitleView(QWidget* titleView);

    void configureNavigationItems(QFEditorNavigationMode mode);
    QFEditorNavigationMode navigationMode() const { return m_navigationMode; }

    QFBaseViewController& screen;
    /// Shows the picked photo while it is being cut out.
    ImageView* const preImageView;
    CompositionView* const containerView;
    LayerControls* const layerControls;
    Button* const addNewEraserBtn;
    QFChangeBottomView* const manual_changeBackgroundView;
    Button* const saveBtn;
    Button* const templateSaveBtn;
    Button* const closeBtn;
    /// Hidden until a tip about adding a cut-out is shown; every render hides it with the add button.
    QWidget* const addNewEraserTipsView;

private:
    void preparePanel(EditorPanel& panel);
    void layoutPreviewImage();
    void followComposition();
    void placeSizeLabel(const QRect& frame);
    void placeAddButton(const QRect& frame);
    void updateAddButton();
    /// The label shows with the composition, but gives way to a handle that it would cover.
    void updateSizeLabelVisibility();
    /// Whether a widget over the composition may show: with the composition, and where no handle lies under it.
    bool isClearOfHandles(const QWidget& widget) const;
    QWidget* showVeil();

    const bool m_isWhiteImageStyle;
    QWidget* const m_alphaView;
    Label* const m_indicatorLabel;
    QWidget* m_panel = nullptr;
    QPointer<QWidget> m_titleView;
    int m_reserve = EditorGeometry::kBottomBarReserve;
    bool m_isAddButtonWanted = true;
    QFEditorNavigationMode m_navigationMode = QFEditorNavigationMode::hidden;
};
