/*
 * Builds the editor's shared widgets and keeps them in step with the composition, the open panel
 * and the navigation bar. A place is worked out from stage() through fitRect() and handed to the
 * container view, whose frameChanged signal then brings the chequerboard, size label and add
 * button after it. Panels change the room at the bottom through m_reserve, but opening or closing
 * one does not call relayoutComposition. The label and the add button are shown again or hidden
 * whenever the frame or the layers change, because a handle may have come to lie under them.
 */
#include "mattecraft/Sections/Main/Eraser/Controller/EditorViews.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/UI/Toast.h"
#include "QFCommonConst/QFCommonConst.h"
#include "mattecraft/Sections/Main/Eraser/Client/QFEraserManager.h"
#include "mattecraft/Sections/Main/Eraser/View/EditorPanel.h"
#include "mattecraft/Utils/CustomUI/QFAlphaBackgroundView.h"

namespace {

constexpr int kShadowReach = 4;
// followComposition adds these margins to the composition's frame and paintEvent takes them off
// again. Both must use the same value, or the board no longer lies exactly behind the composition.
constexpr QMargins kShadowMargins(kShadowReach, kShadowReach, kShadowReach, kShadowReach);

/// The chequerboard behind the composition, with room around it for its shadow.
class CompositionBackdrop : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QRect board = rect() - kShadowMargins;
        QPainter painter(this);
        drawShadow(painter, board, 0, QColor::fromRgbF(0.74F, 0.74F, 0.74F, 0.5F), kShadowReach);
        // Without this the pattern would start at the widget's corner, 4 pixels left of and above
        // the board.
        painter.setBrushOrigin(board.topLeft());
        painter.fillRect(board, QFAlphaBackgroundView::brush());
    }
};

// Swallows input for the editor below it. The attribute keeps mouse events from passing on to the
// parent, and the empty handler accepts key presses, which would otherwise travel up to the parent
// as well.
class Veil : public QWidget {
public:
    explicit Veil(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_NoMousePropagation); }

protected:
    void keyPressEvent(QKeyEvent*) override {}
};

Button* makeSaveButton(NavigationBar& bar, const QString& name, const QString& title, int padding)
{
    constexpr int kHeight = 28;
    const QFont font = systemFont(14, QFont::Medium);
    auto* button =
        new Button(&bar, name, title, {.font = font, .textColor = Qt::white, .backdrop = {Theme::current().accent, 4}});
    // The width follows the translated title: one that is 60 wide with a padding of 15 gives a
    // button of 75 by 28.
    button->setFixedSize(textWidth(title, font) + padding, kHeight);
    button->hide();
    return button;
}

/// A bubble that points right, at the add button, with a word on adding a cut-out. It waits hidden for a tip to show.
QWidget* makeAddLayerTip(QWidget* parent)
{
    constexpr int kHeight = 40;
    constexpr int kTailReach = 16;
    const QFont font = systemFont(15, QFont::Medium);
    const QString text = QFLang("key_addCutout");
    const int width = QFontMetrics(font).boundingRect(QRect(0, 0, kQFScreenWidth(), 20), 0, text).width();
    auto* tip = named(new QWidget(parent), "addNewEraserTipsView", text);
    // Of the 48 added, 16 lie beyond the bubble for the tail and 32 are left around the text. A
    // text 100 wide gives a tip of 148 with a bubble of 132.
    tip->setGeometry(0, 0, width + 48, kHeight);
    auto* tail = new ImageView(tip, imageNamed("newEraserTipsTail"));
    const QSize tailSize = tail->sizeHint();
    tail->setGeometry(tip->width() - tailSize.width(), (kHeight - tailSize.height()) / 2, tailSize.width(),
                      tailSize.height());
    // Made after the tail, so it is stacked above it and covers the tail where the two overlap.
    auto* bubble = new View(tip, {Theme::current().accent, 5});
    bubble->setGeometry(0, 0, tip->width() - kTailReach, kHeight);
    makeColumn(bubble)->addWidget(new Label(bubble, text, font, Qt::white, Qt::AlignCenter));
    tip->hide();
    return tip;
}

} // namespace

// Members are initialised in the order of their declaration, not of this list. layerControls takes
// containerView, which must therefore stay declared before it.
EditorViews::EditorViews(QFBaseViewController& screen, bool isWhiteImageStyle)
    : screen(screen), preImageView(named(new ImageView(&screen), "preImageView")),
      containerView(named(new CompositionView(&screen), "containerView", QFLang("key_editor_picture"))),
      layerControls(new LayerControls(*containerView)),
      addNewEraserBtn(Button::icon(&screen, "addNewEraserBtn", "addNewEraser", QFLang("key_addCutout"))),
      manual_changeBackgroundView(new QFChangeBottomView(&screen, isWhiteImageStyle)),
      saveBtn(makeSaveButton(screen.navigationBar(), "saveBtn", QFLang("key_save_hd"), 15)),
      templateSaveBtn(makeSaveButton(screen.navigationBar(), "templateSaveBtn", QFLang("key_eraser_save"), 20)),
      closeBtn(screen.navigationBar().makeImageItem("eraserViewBack", "closeIcon", QFLang("key_close"), {})),
      addNewEraserTipsView(makeAddLayerTip(&screen)), m_isWhiteImageStyle(isWhiteImageStyle),
      m_alphaView(named(new CompositionBackdrop(&screen), "alphaView")),
      m_indicatorLabel(named(new Label(&screen, {}, systemFont(12), Qt::white, Qt::AlignCenter), "indicatorLabel"))
{
    screen.setBackground(Qt::white);
    layoutPreviewImage();
    // Created after containerView, it would otherwise be stacked above the composition and cover
    // it.
    m_alphaView->lower();
    m_indicatorLabel->setBackdrop({withAlpha(Qt::black, 0.49), 3});
    // Presses on the label go through to what lies under it.
    m_indicatorLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    // With a notch and a bottom inset of 34 the bar is 54 + 34 = 88 high; with neither it is 72.
    const int barHeight = (DeviceProfile::hasNotch() ? 54 : 72) + DeviceProfile::bottomInset();
    manual_changeBackgroundView->setGeometry(0, screen.height() - barHeight, screen.width(), barHeight);
    manual_changeBackgroundView->hide();

    QObject::connect(containerView, &CompositionView::frameChanged, containerView, [this] { followComposition(); });
    // A change of the layers can put a handle under the label or the button, and can change which
    // layer is first, on which whitening depends.
    QObject::connect(containerView, &CompositionView::layersChanged, containerView, [this] {
        updateSizeLabelVisibility();
        updateAddButton();
        offerTools();
    });
    setCompositionVisible(false);
}

EditorGeometry::Stage EditorViews::stage() const
{
    // Asked anew on each call, because openPanel may hide the navigation bar and so leave the
    // picture more height.
    const int navigationBar = screen.isNavigationBarHidden() ? 0 : NavigationBar::contentHeight();
    return {.screen = kQFScreenSize(),
            .topBar = double(DeviceProfile::statusBarHeight() + navigationBar),
            .bottomInset = double(DeviceProfile::bottomInset()),
            .hasSideMargins = m_isWhiteImageStyle};
}

QRectF EditorViews::fitRect(const QSizeF& picture) const
{
    return EditorGeometry::fitRect(picture, m_reserve, stage());
}

void EditorViews::relayoutComposition()
{
    containerView->rescale(fitRect(containerView->background().size));
}

void EditorViews::showBackground(const Background& background, const Glide& glide)
{
    // An empty frame tells that nothing has been shown yet. It must be tested before
    // replaceBackground gives the composition its frame.
    if (containerView->frame().isEmpty())
        setCompositionVisible(true);
    containerView->replaceBackground(background, fitRect(background.size));
    containerView->glideFrom(glide.from, glide.duration);
    sizeLabelText(background.size);
}

void EditorViews::showShape(const CompositionView::Reference& reference, const Background& background)
{
    containerView->showShape(reference, background, fitRect(background.size));
    sizeLabelText(background.size);
}

void EditorViews::setSizeLabelText(const QString& text)
{
    m_indicatorLabel->setText(text);
    // The width depends on the text, so new text means a new geometry.
    placeSizeLabel(containerView->geometry());
}

void EditorViews::sizeLabelText(QSize size)
{
    setSizeLabelText(QString("%1x%2px").arg(size.width()).arg(size.height()));
}

void EditorViews::setCompositionVisible(bool isVisible)
{
    m_alphaView->setVisible(isVisible);
    containerView->setVisible(isVisible);
    // Both updates ask whether the container is hidden, so they come after it has been switched.
    updateSizeLabelVisibility();
    updateAddButton();
}

void EditorViews::setAddButtonShown(bool isShown)
{
    // The wish is stored apart from what shows. A button that gave way to a handle can then return
    // at a later update without being asked for again.
    m_isAddButtonWanted = isShown;
    updateAddButton();
}

void EditorViews::updateAddButton()
{
    addNewEraserBtn->setVisible(m_isAddButtonWanted && isClearOfHandles(*addNewEraserBtn));
}

void EditorViews::offerTools()
{
    // Whitening works on the first layer, which is the newest.
    const QFPhotoEditContentView* layer = containerView->firstLayer();
    // Without any layer there is nothing to whiten, so an empty composition hides the tool too.
    manual_changeBackgroundView->setWhiteningHidden(!layer || layer->source.cutout_type !=
                                                                  int(QFEraserManager::CutOutType::PerSon));
}

void EditorViews::layoutPreviewImage()
{
    preImageView->setGeometry(screen.contentsRect());
}

void EditorViews::placeSizeLabel(const QRect& frame)
{
    constexpr QPoint kOffset(8, 8);
    constexpr QSize kSmallest(80, 22);
    constexpr int kPadding = 12;
    const int width = textWidth(m_indicatorLabel->text(), m_indicatorLabel->font()) + kPadding;
    // A text 60 wide needs 72 and gets the smallest width of 80; one that is 100 wide gets 112.
    // The height is 22 either way.
    m_indicatorLabel->setGeometry({frame.topLeft() + kOffset, kSmallest.expandedTo({width, 0})});
    updateSizeLabelVisibility();
}

void EditorViews::updateSizeLabelVisibility()
{
    m_indicatorLabel->setVisible(isClearOfHandles(*m_indicatorLabel));
}

bool EditorViews::isClearOfHandles(const QWidget& widget) const
{
    // The widget and the container are both children of the screen, so taking off the container's
    // position gives a place within it: x 300 over a container at 20 is tested at 280.
    const QRect area = widget.geometry().translated(-containerView->pos());
    // isHidden, unlike isVisible, does not depend on the screen being shown, so the answer is
    // already right while the editor is being set up.
    return !containerView->isHidden() && !layerControls->hasHandleIn(area);
}

void EditorViews::followComposition()
{
    const QRect frame = containerView->geometry();
    m_alphaView->setGeometry(frame + kShadowMargins);
    placeSizeLabel(frame);
    placeAddButton(frame);
}

void EditorViews::placeAddButton(const QRect& frame)
{
    constexpr int kButtonSide = 30;
    constexpr int kInset = 16;
    constexpr int kButtonReach = kButtonSide + kInset;

    // In the composition's corner, but on the screen however narrow or low the composition is.
    const int top = int(stage().topBar) + kInset;
    const int bottom = manual_changeBackgroundView->geometry().top() - kButtonReach;
    // QRect::right() is one less than the true edge, hence the 1. A frame at 20 that is 335 wide
    // gives 355 - 46 = 309; one at 0 that is 40 wide would give -6 and is held at 16.
    const int x = std::clamp(frame.right() + 1 - kButtonReach, kInset, screen.width() - kButtonReach);
    // std::clamp needs a lower bound that is not above the upper one, so the lower wins when the
    // bars leave too little room between them.
    const int y = std::clamp(frame.bottom() + 1 - kButtonReach, top, std::max(top, bottom));
    addNewEraserBtn->setGeometry(x, y, kButtonSide, kButtonSide);
    addNewEraserBtn->raise();
    updateAddButton();
}

void EditorViews::preparePanel(EditorPanel& panel)
{
    panel.hide();
    screen.addEscapeButton(panel.cancelButton());
}

void EditorViews::openPanel(EditorPanel& panel, int height, bool hidesNavigationBar)
{
    m_panel = &panel;
    // fitRect reads this, so a relayout after the panel has opened places the picture above it.
    m_reserve = height;
    // The bottom inset stays free below the panel: on a screen 812 high with an inset of 34, a
    // panel of 200 starts at 578.
    panel.setGeometry(0, screen.height() - DeviceProfile::bottomInset() - height, screen.width(), height);
    panel.raise();
    panel.show();
    manual_changeBackgroundView->hide();
    setAddButtonShown(false);
    if (m_titleView)
        m_titleView->hide();
    configureNavigationItems(QFEditorNavigationMode::hidden);
    // Hidden mode empties the bar but does not touch whether it shows, so that is settled here.
    screen.setNavigationBarHidden(hidesNavigationBar);
}

void EditorViews::closePanel()
{
    // m_panel is cleared before the panel hides, so isPanelOpen() is already false by then. With
    // no panel open, the call still brings up the bottom bar and the save button.
    if (QWidget* panel = std::exchange(m_panel, nullptr))
        panel->hide();
    m_reserve = EditorGeometry::kBottomBarReserve;
    manual_changeBackgroundView->show();
    setAddButtonShown(true);
    if (m_titleView)
        m_titleView->show();
    // The bar goes to save mode whatever mode it had before the panel opened.
    configureNavigationItems(QFEditorNavigationMode::save);
}

QWidget* EditorViews::showVeil()
{
    QWidget* veil = named(new Veil(&screen), "editorBusy");
    fillParent(veil);
    veil->raise();
    // Key presses go to the widget with the focus, so the veil needs it to stop them.
    veil->setFocus();
    // Most work is over before a toast could be read.
    after(300ms, veil, [veil] { Toast::showLoading(QFLang("key_edit_processing"), veil); });
    return veil;
}

void EditorViews::showTitleView(QWidget* titleView)
{
    m_titleView = titleView;
    // A title that arrives while a panel is open stays hidden until closePanel shows it.
    titleView->setVisible(!m_panel);
}

void EditorViews::configureNavigationItems(QFEditorNavigationMode mode)
{
    using enum QFEditorNavigationMode;
    m_navigationMode = mode;
    NavigationBar& bar = screen.navigationBar();
    bar.setHidesBackButton(mode == hidden);
    bar.setLeftItem(mode == saveAndClose ? closeBtn : nullptr);
    if (mode == hidden)
        return bar.setRightItems({});
    // Only templateSave has a button of its own; save and saveAndClose share the other and differ
    // on the left side.
    bar.setRightItems({mode == templateSave ? templateSaveBtn : saveBtn});
    screen.setNavigationBarHidden(false);
}
