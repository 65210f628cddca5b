#pragma once

#include "Platform/UI/View.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QLineEdit>
#include <QPlainTextEdit>

/// How a button looks in one state.
struct ButtonLook {
    QImage image;
    QFont font = systemFont(15);
    QColor textColor = Theme::current().accent;
    Backdrop backdrop;
};

/// The app's one button: a title, an image or both, over a backdrop. It dims while pressed or disabled.
class Button : public QAbstractButton {
    Q_OBJECT
public:
    enum class ImagePosition { left, right, top, bottom };

    Button(QWidget* parent, const QString& objectName, const QString& title, const ButtonLook& look = {},
           Action onTap = {});

    /// Only a picture; `label` is what assistive technology reads out.
    static Button* icon(QWidget* parent, const QString& objectName, const QString& imageName, const QString& label,
                        Action onTap = {});
    /// White text on the accent colour.
    static Button* filled(QWidget* parent, const QString& objectName, const QString& title, Action onTap = {});

    void onTap(Action action);

    const ButtonLook& look() const { return m_look; }
    void setLook(const ButtonLook& look);
    void setImage(const QImage& image);
    void setTextColor(const QColor& color);
    void setBackdrop(const Backdrop& backdrop);
    void setSelectedLook(const ButtonLook& look);
    /// Replaces the dimming of a disabled button.
    void setDisabledLook(const ButtonLook& look);
    /// The look of the current state.
    const ButtonLook& currentLook() const;

    bool isSelected() const { return m_isSelected; }
    void setSelected(bool isSelected);

    void setImagePosition(ImagePosition position, int spacing = 4);
    /// Where image and title lie within the contents margins; centred at first.
    void setAlignment(Qt::Alignment alignment);
    /// Narrows the room of image and title inside the contents margins, or, where negative, widens it past the
    /// edges, which Qt's margins cannot do.
    void setContentInsets(const QMargins& insets);
    /// A title too long for its room shrinks down to this share of its size, then is cut with an ellipsis.
    void setMinimumTitleScale(double scale);

    /// Off for a button that shows a press in a way of its own.
    bool dimsWhenPressed = true;

    /// The bar that the button stands in, which decides how far it dims.
    enum class Bar { none, navigation, tool };
    Bar bar = Bar::none;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QSizeF contentSize() const;
    QRect contentRoom() const;
    void refresh();

    ButtonLook m_look;
    std::optional<ButtonLook> m_selectedLook;
    std::optional<ButtonLook> m_disabledLook;
    bool m_isSelected = false;
    ImagePosition m_imagePosition = ImagePosition::left;
    int m_spacing = 4;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    QMargins m_contentInsets;
    double m_minimumTitleScale = 0.7;
};

/// One line of input, without a frame unless it is given a backdrop.
/// Posted with the field whenever the text of any `TextField` changes.
inline const QString kTextFieldTextDidChangeNotification = "TextFieldTextDidChange";

/// A caret of one colour for an input that hides Qt's own, which inverts what lies beneath it. It shows steadily
/// for a while, as after each keystroke, then blinks.
class TintedCaret {
public:
    /// `repaint` updates the given area of what the caret is painted on, or all of it for a null rectangle.
    TintedCaret(QWidget* input, std::function<void(const QRect&)> repaint)
        : m_input(input), m_repaint(std::move(repaint))
    {
    }

    QColor color;

    void restart();
    void stop() { m_blink.stop(); }
    void paint(QPainter& painter, const QRect& cursor) const;

private:
    QWidget* m_input;
    std::function<void(const QRect&)> m_repaint;
    bool m_isShown = false;
    /// Where the caret was last painted, or would have been while it blinked off: about all that a blink repaints.
    mutable QRect m_place;
    Timer m_blink;
};

class TextField : public QLineEdit {
    Q_OBJECT
public:
    TextField(QWidget* parent, const QString& objectName, const QString& placeholder = {});

    /// The field of a search bar: grey, rounded as the theme says, with a clear button.
    static TextField* searchField(QWidget* parent, const QString& objectName, const QString& placeholder);

    void setBackdrop(const Backdrop& backdrop);
    void setColors(const QColor& text, const QColor& placeholder);
    void setTextColor(const QColor& color);
    void setPlaceholderColor(const QColor& color);
    /// The caret takes this colour, and the selection a light shade of it.
    void setTintColor(const QColor& color);
    /// Shows a button that empties the field, as an edit of the user's, while it holds text.
    void addClearButton();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void focusChanged(bool hasFocus);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    /// The text margins without the room that places the caret.
    QMargins ownTextMargins() const;
    QRect placeholderRoom() const;
    QString shownPlaceholder() const;
    void paintPlaceholder(QPainter& painter) const;
    /// Puts the caret of an empty field where its placeholder begins, as where typing starts, however it is aligned.
    void placeCaret();

    Backdrop m_backdrop;
    QColor m_placeholderColor = Theme::current().placeholder;
    bool m_isComposing = false;
    /// What `placeCaret` added to the margins, and the margins that it left.
    QMargins m_caretRoom;
    QMargins m_placedMargins;
    TintedCaret m_caret{this, [this](const QRect& area) { area.isNull() ? update() : update(area); }};
};

/// Several lines of input, transparent and without a frame.
class TextView : public QPlainTextEdit {
    Q_OBJECT
public:
    TextView(QWidget* parent, const QString& objectName, const QString& placeholder = {});

    /// The caret and the selection take this colour. Qt's own caret inverts what lies beneath it.
    void setTintColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TintedCaret m_caret{this,
                        [this](const QRect& area) { area.isNull() ? viewport()->update() : viewport()->update(area); }};
};

struct SliderLook {
    int thumbRadius = 10;
    /// How far the thumb's shadow reaches.
    int thumbShadow = 4;
    QColor thumbColor = Qt::white;
    /// Of the part that the thumb has not passed.
    QColor trackColor = Theme::current().separator;
};

/// A horizontal slider from 0 to 100 unless told otherwise. A press moves the thumb to the pointer.
class Slider : public QAbstractSlider {
    Q_OBJECT
public:
    Slider(QWidget* parent, const QString& objectName, const QString& label, const SliderLook& look = {});

    QPointF thumbCenter() const;
    QSize sizeHint() const override { return {160, 32}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRectF track() const;

    SliderLook m_look;
};
