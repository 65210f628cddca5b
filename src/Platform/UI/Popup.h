#pragma once

#include "Platform/UI/Controls.h"

struct PopupStyle {
    enum class Side { above, below };

    Side side = Side::below;
    Backdrop backdrop{Qt::white, 6};
    QColor shadow = Qt::transparent;
    /// Empty for none.
    QSize arrow{14, 7};
    /// A picture that points at the source in place of the arrow, from a card above it: placed this far from the
    /// card's bottom left corner, it may hang below the card.
    QImage pointer;
    /// The card moves, as far as its margins allow, to bring the pointer over the source's middle.
    QPoint pointerOffset;
    /// From the source to the tip of the arrow, or to the card where the arrow is empty.
    int distance = 4;
    int maximumWidth = 300;
    /// What it keeps free at the edges of its host.
    QMargins margins{10, 0, 10, 0};
    /// Whether a press anywhere else hides it.
    bool hidesOnTapOutside = false;
};

/// A card beside the widget that it belongs to. It stays its host's child, hidden, until it is shown.
class Popup : public QWidget {
    Q_OBJECT
public:
    Popup(QWidget* host, const PopupStyle& style);

    /// Holds the content; give it a layout.
    QWidget* card() const { return m_card; }

    void showFrom(QWidget* source);
    void dismiss();

signals:
    void willHide();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    const PopupStyle m_style;
    QWidget* m_card;
    ImageView* m_pointer = nullptr;
    QPointer<QWidget> m_source;
    int m_arrowX = 0;
};

/// A hint in white on the accent colour, unless its style says otherwise.
class TipBubble : public Popup {
    Q_OBJECT
public:
    static PopupStyle defaultStyle();

    TipBubble(QWidget* host, const QString& text, const PopupStyle& style = defaultStyle(),
              const QMargins& padding = {12, 8, 12, 8});

    Label* label() const { return m_label; }

private:
    Label* m_label;
};

/// A list of choices. It hides when one is tapped, and on a tap outside.
class PopupMenu : public Popup {
    Q_OBJECT
public:
    static PopupStyle defaultStyle();

    explicit PopupMenu(QWidget* host, const PopupStyle& style = defaultStyle());

    /// The button shows the accent colour while it is selected, and `selectedImage` then, or else `image` in that
    /// colour.
    Button* addItem(const QString& objectName, const QString& title, const QImage& image, Action handler,
                    const QImage& selectedImage = {});
    const QList<Button*>& items() const { return m_items; }

private:
    QList<Button*> m_items;
};
