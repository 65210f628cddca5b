/*
 * Lays out the controls for cutting by hand and turns their events into callbacks. It does no
 * erasing or undoing itself: the mode and the automatic switch live in the buttons' selected
 * states, and setCanRevert() sets from outside which of undo and redo is enabled.
 */
#include "mattecraft/Sections/Main/Eraser/View/QFManualOperateEreaserView.h"

#include "QFCommonConst/Localization.h"

QFManualOperateEreaserView::QFManualOperateEreaserView(QWidget* parent)
    : EditorPanel(parent, "manual", QFLang("key_tool_manual")), m_penSize(new PenSizeRow(this))
{
    m_penSize->onChange = [this](int size) { notify(penSizeChangeHandle, size); };
    m_penSize->onChangeEnded = [this] { notify(penSizeChangedEndHandle); };

    body()->addLayout(makeTopRow());
    body()->addWidget(m_penSize);
    body()->addLayout(makeModeRow(), 1);
    // Has to follow makeModeRow(), which creates the two buttons it selects. No callback can be
    // set yet during construction, so an owner isn't told of this first mode and must take erase
    // as the start.
    selectMode(true);
}

QLayout* QFManualOperateEreaserView::makeTopRow()
{
    const Theme& theme = Theme::current();
    const QImage wand = imageNamed("tool_automatic");
    const QFont font = systemFont(13);
    // The button only flips its own selected state and reports nothing; whoever handles a tap on
    // the photo reads it through automaticButton().
    m_automaticButton =
        new Button(this, "automaticButton", QFLang("key_automatic"), {wand, font, theme.text, {QColor(0xF2F3F5), 15}},
                   [this] { m_automaticButton->setSelected(!m_automaticButton->isSelected()); });
    m_automaticButton->setSelectedLook({tinted(wand, Qt::white), font, Qt::white, {theme.accent, 15}});
    m_automaticButton->setContentsMargins(12, 0, 14, 0);
    m_automaticButton->setFixedHeight(30);
    // Undo and redo share one callback, told apart by its argument: true for undo, false for redo.
    m_undoButton = Button::icon(this, "undo", "tool_undo", QFLang("key_undo"), [this] { notify(revertHandle, true); });
    m_redoButton = Button::icon(this, "redo", "tool_redo", QFLang("key_redo"), [this] { notify(revertHandle, false); });

    QHBoxLayout* row = makeRow(nullptr, 0, {18, 8, 8, 4});
    row->addWidget(m_automaticButton);
    row->addStretch();
    for (Button* button : {m_undoButton, m_redoButton}) {
        button->setFixedSize(44, 44);
        row->addWidget(button);
    }
    return row;
}

QLayout* QFManualOperateEreaserView::makeModeRow()
{
    m_eraseButton =
        makeToolButton(this, "ereaser_minus", QFLang("key_erase"), "tool_erase", [this] { selectMode(true); });
    m_restoreButton =
        makeToolButton(this, "ereaser_add", QFLang("key_restore"), "tool_restore", [this] { selectMode(false); });

    QHBoxLayout* row = makeRow(nullptr, 24);
    // Equal stretches at both ends keep the pair centred.
    row->addStretch();
    for (Button* button : {m_eraseButton, m_restoreButton}) {
        button->setFixedSize(72, 56);
        row->addWidget(button);
    }
    row->addStretch();
    return row;
}

void QFManualOperateEreaserView::setCanRevert(bool canUndo, bool canRedo)
{
    m_undoButton->setEnabled(canUndo);
    m_redoButton->setEnabled(canRedo);
}

void QFManualOperateEreaserView::selectMode(bool isErase)
{
    // Exactly one of the two is selected at a time. The callback runs on each call, even when the
    // mode stays the same.
    m_eraseButton->setSelected(isErase);
    m_restoreButton->setSelected(!isErase);
    notify(selectedMinusOrAddHandle, isErase);
}
