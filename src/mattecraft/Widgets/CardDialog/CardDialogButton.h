#pragma once

#include "Platform/UI/Controls.h"

/// A button of a `CardDialog`, with a line along its top and, after the first of a row, another along its left.
/// Its font and colours are those of its `look`.
class CardDialogButton : public Button {
    Q_OBJECT
public:
    static constexpr int kDefaultHeight = 45;

    explicit CardDialogButton(const QString& title, Action action = {}, int height = kDefaultHeight,
                              bool dismissOnTap = true);

    QColor separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const QColor& color);
    bool needsLeftSeparator() const { return m_needsLeftSeparator; }
    void setNeedsLeftSeparator(bool isNeeded);
    void setHighlighted(bool isHighlighted);

    Action buttonAction;
    /// Whether the dialog closes before the action runs.
    bool dismissOnTap;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_separatorColor{230, 230, 230};
    bool m_needsLeftSeparator = false;
};

class DefaultButton : public CardDialogButton {
public:
    using CardDialogButton::CardDialogButton;
};

/// Esc presses it.
class CancelButton : public CardDialogButton {
public:
    using CardDialogButton::CardDialogButton;
};

class DestructiveButton : public CardDialogButton {
public:
    explicit DestructiveButton(const QString& title, Action action = {}, int height = kDefaultHeight,
                               bool dismissOnTap = true);
};
