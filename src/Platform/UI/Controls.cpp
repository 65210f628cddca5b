/*
 * Implements the app's button, text inputs and slider on top of Qt's widgets. Button and Slider
 * paint themselves entirely, while the inputs leave the text to Qt and add their own caret, and
 * the one-line field a backdrop and placeholder too. Button's setters store a value, then ask for
 * a new layout if the size may change, or just a repaint if it cannot. TextField hides extra room
 * for the caret in its text margins, so code that reads those margins has to separate the two
 * parts.
 */
#include "Platform/UI/Controls.h"

#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/Strings.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>

namespace {

constexpr int kTrackHeight = 4;
constexpr int kCaretWidth = 2;
constexpr double kSelectionOpacity = 0.3;

void makeTransparent(QWidget& input)
{
    QPalette colors = input.palette();
    // Qt fills an input with the Base colour before it draws text, which would cover a backdrop
    // painted earlier.
    colors.setColor(QPalette::Base, Qt::transparent);
    input.setPalette(colors);
    // With this policy the widget shows no menu of its own and leaves the event to its parent.
    input.setContextMenuPolicy(Qt::NoContextMenu);
}

} // namespace

Button::Button(QWidget* parent, const QString& objectName, const QString& title, const ButtonLook& look, Action onTap)
    : QAbstractButton(parent), m_look(look)
{
    setObjectName(objectName);
    setText(title);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    if (onTap)
        this->onTap(std::move(onTap));
}

Button* Button::icon(QWidget* parent, const QString& objectName, const QString& imageName, const QString& label,
                     Action onTap)
{
    auto* button = new Button(parent, objectName, {}, {.image = imageNamed(imageName)}, std::move(onTap));
    button->setAccessibleName(label);
    return button;
}

Button* Button::filled(QWidget* parent, const QString& objectName, const QString& title, Action onTap)
{
    // The accent is read once, here; the button keeps that colour until it gets another look.
    const ButtonLook look{
        .font = systemFont(16, QFont::Medium), .textColor = Qt::white, .backdrop = {Theme::current().accent, 8}};
    auto* button = new Button(parent, objectName, title, look, std::move(onTap));
    button->setContentsMargins(16, 0, 16, 0);
    button->setFixedHeight(44);
    return button;
}

void Button::onTap(Action action)
{
    // Every call adds a connection, so actions given earlier still run on a tap.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { notify(action); });
}

void Button::setLook(const ButtonLook& look)
{
    m_look = look;
    refresh();
}

void Button::setImage(const QImage& image)
{
    // This changes the plain look only, so nothing new is seen while a selected or disabled look
    // is in force. The same holds for the text colour and the backdrop.
    m_look.image = image;
    refresh();
}

void Button::setTextColor(const QColor& color)
{
    m_look.textColor = color;
    update();
}

void Button::setBackdrop(const Backdrop& backdrop)
{
    m_look.backdrop = backdrop;
    update();
}

void Button::setSelectedLook(const ButtonLook& look)
{
    m_selectedLook = look;
    refresh();
}

void Button::setDisabledLook(const ButtonLook& look)
{
    m_disabledLook = look;
    refresh();
}

const ButtonLook& Button::currentLook() const
{
    // Disabled wins over selected. A button that is both shows its disabled look if it has one,
    // then its selected look, then the plain one.
    if (!isEnabled() && m_disabledLook)
        return *m_disabledLook;
    return m_isSelected && m_selectedLook ? *m_selectedLook : m_look;
}

void Button::setSelected(bool isSelected)
{
    m_isSelected = isSelected;
    refresh();
}

void Button::setImagePosition(ImagePosition position, int spacing)
{
    m_imagePosition = position;
    m_spacing = spacing;
    refresh();
}

void Button::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void Button::setContentInsets(const QMargins& insets)
{
    m_contentInsets = insets;
    refresh();
}

void Button::setMinimumTitleScale(double scale)
{
    m_minimumTitleScale = scale;
    update();
}

QRect Button::contentRoom() const
{
    // Removing a negative inset adds room: -8 on the left starts the room 8 pixels before the
    // contents rectangle.
    return contentsRect().marginsRemoved(m_contentInsets);
}

void Button::refresh()
{
    // The layout has to ask for the size hint again; a repaint alone would draw the new content in
    // the old size.
    updateGeometry();
    update();
}

// The size of image and title as one block. An image of 20 by 20, a title of 60 by 18 and a
// spacing of 4 give 84 by 20 side by side, or 60 by 42 when stacked.
QSizeF Button::contentSize() const
{
    const ButtonLook& look = currentLook();
    const QSizeF image = look.image.deviceIndependentSize();
    if (text().isEmpty())
        return image;
    const QSizeF title(textWidth(text(), look.font), QFontMetrics(look.font).height());
    // A title alone gets no gap, or it would sit off centre.
    const int gap = image.isEmpty() ? 0 : m_spacing;
    if (m_imagePosition == ImagePosition::top || m_imagePosition == ImagePosition::bottom)
        return {std::max(image.width(), title.width()), image.height() + gap + title.height()};
    return {image.width() + gap + title.width(), std::max(image.height(), title.height())};
}

QSize Button::sizeHint() const
{
    return contentSize().toSize().grownBy(contentsMargins() + m_contentInsets);
}

QSize Button::minimumSizeHint() const
{
    // A title can shrink or be cut, so a layout may squeeze its button to almost no width. An
    // image alone keeps its full width, and the height is kept in both cases.
    return {text().isEmpty() ? sizeHint().width() : 1, sizeHint().height()};
}

void Button::paintEvent(QPaintEvent*)
{
    const Theme& theme = Theme::current();
    const ButtonLook& look = currentLook();
    QPainter painter(this);
    const auto [pressedAlpha, disabledAlpha] =
        bar == Bar::navigation ? std::pair(theme.barItemHighlightedAlpha, theme.barItemDisabledAlpha)
        : bar == Bar::tool     ? std::pair(theme.toolbarHighlightedAlpha, theme.toolbarDisabledAlpha)
                               : std::pair(theme.highlightedAlpha, theme.disabledAlpha);
    // A press takes precedence. A disabled button is dimmed only if it has no disabled look, as
    // that look already shows the state.
    if (isDown() && dimsWhenPressed)
        painter.setOpacity(pressedAlpha);
    else if (!isEnabled() && !m_disabledLook)
        painter.setOpacity(disabledAlpha);
    look.backdrop.paint(painter, rect());
    // The focus ring follows the backdrop's corners, but with a radius of at least 4, so that a
    // button without a backdrop gets a rounded ring too.
    if (hasFocus())
        Backdrop{{}, std::max(look.backdrop.cornerRadius, 4.0), withAlpha(theme.text, 0.4), 1.5}.paint(painter, rect());

    const QRectF room = contentRoom();
    // Rounded as in sizeHint, so a button of exactly that size has room for its whole content. In
    // a smaller one the block is cut down to the room.
    const QSizeF size = QSizeF(contentSize().toSize()).boundedTo(room.size());
    // This rectangle first holds the whole block. The branches below move the image to one end and
    // leave the rest to the title: a block from 10 to 94 with an image 20 wide on the left and a
    // spacing of 4 puts the image at 10 to 30 and the title at 34 to 94.
    QRectF titleRect = alignedIn(room, size, m_alignment);
    if (!look.image.isNull()) {
        const QSizeF natural = look.image.deviceIndependentSize();
        // Bounding by the natural size first means that an image is shrunk but never enlarged: 40
        // by 20 in a block of 30 by 30 becomes 30 by 15.
        const QSizeF imageSize = natural.scaled(natural.boundedTo(size), Qt::KeepAspectRatio);
        // Centred on both axes here; each branch then moves it along one axis, so it stays centred
        // on the other.
        QRectF imageRect = contentRect(imageSize, titleRect, ContentMode::center);
        if (m_imagePosition == ImagePosition::top) {
            imageRect.moveTop(titleRect.top());
            titleRect.setTop(imageRect.bottom() + m_spacing);
        } else if (m_imagePosition == ImagePosition::bottom) {
            imageRect.moveBottom(titleRect.bottom());
            titleRect.setBottom(imageRect.top() - m_spacing);
        } else if (m_imagePosition == ImagePosition::left) {
            imageRect.moveLeft(titleRect.left());
            titleRect.setLeft(imageRect.right() + m_spacing);
        } else {
            imageRect.moveRight(titleRect.right());
            titleRect.setRight(imageRect.left() - m_spacing);
        }
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(imageRect, look.image);
    }
    painter.setFont(look.font);
    painter.setPen(look.textColor);
    drawFittedText(painter, titleRect, Qt::AlignCenter, text(), m_minimumTitleScale);
}

void Button::keyPressEvent(QKeyEvent* event)
{
    // QAbstractButton answers to the space bar but not to these two keys. The rest goes to the
    // base class, which also handles moving the focus.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        click();
    else
        QAbstractButton::keyPressEvent(event);
}

TextField::TextField(QWidget* parent, const QString& objectName, const QString& placeholder) : QLineEdit(parent)
{
    named(this, objectName, placeholder);
    setPlaceholderText(placeholder);
    setFrame(false);
    makeTransparent(*this);
    QPalette colors = palette();
    // Hides Qt's placeholder, since paintPlaceholder draws one in its place. The text itself stays
    // set, because shownPlaceholder reads it.
    colors.setColor(QPalette::PlaceholderText, Qt::transparent);
    setPalette(colors);
    connect(this, &QLineEdit::textChanged, this, [this] {
        // Runs before the notification, so that observers find the margins already fitting the new
        // text.
        placeCaret();
        NotificationCenter::shared().post(kTextFieldTextDidChangeNotification, QVariant::fromValue<QObject*>(this));
    });
    // Without a tint colour this does nothing.
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] { m_caret.restart(); });
}

TextField* TextField::searchField(QWidget* parent, const QString& objectName, const QString& placeholder)
{
    constexpr QColor kFieldColor(0xEE, 0xEE, 0xEF);
    auto* field = new TextField(parent, objectName, placeholder);
    field->setBackdrop({kFieldColor, Theme::current().searchFieldCornerRadius});
    // Comes after the backdrop, so the button's width is added to the backdrop's inset. In the
    // other order the larger of the two would be used instead of their sum.
    field->addClearButton();
    return field;
}

void TextField::setBackdrop(const Backdrop& backdrop)
{
    m_backdrop = backdrop;
    // Starting from textMargins would take the caret's room for the field's own margin and keep it
    // for good.
    QMargins margins = ownTextMargins();
    // Raises a margin to the theme's inset but never lowers one, so room already made for a clear
    // button survives.
    margins.setLeft(std::max(margins.left(), Theme::current().textFieldInset));
    margins.setRight(std::max(margins.right(), Theme::current().textFieldInset));
    setTextMargins(margins);
    placeCaret();
}

void TextField::setColors(const QColor& text, const QColor& placeholder)
{
    setTextColor(text);
    setPlaceholderColor(placeholder);
}

void TextField::setTextColor(const QColor& color)
{
    QPalette colors = palette();
    colors.setColor(QPalette::Text, color);
    setPalette(colors);
}

void TextField::setPlaceholderColor(const QColor& color)
{
    m_placeholderColor = color;
    update();
}

void TextField::setTintColor(const QColor& color)
{
    m_caret.color = color;
    QPalette colors = palette();
    colors.setColor(QPalette::Highlight, withAlpha(color, kSelectionOpacity));
    setPalette(colors);
    // The style then gives Qt's caret no width.
    setProperty(kOwnCaretProperty, true);
    // Until a colour is set, restart returns at once, so this call is what first shows the caret
    // in a field that already has the focus.
    m_caret.restart();
}

void TextField::addClearButton()
{
    constexpr int width = 30;
    auto* button = Button::icon(this, objectName() + "Clear", "platform_clear", platformText("clear"), [this] {
        // Deleting the selection counts as an edit, so textEdited is emitted as it is for typing,
        // which setText would not do.
        selectAll();
        del();
    });
    // Without this, a tap on the button would take the focus from the field and interrupt typing.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedWidth(width);
    button->setVisible(!text().isEmpty());
    makeRow(this)->addWidget(button, 0, Qt::AlignRight);
    // Keeps typed text from running beneath the button, even while the button is hidden.
    setTextMargins(ownTextMargins() + QMargins(0, 0, width, 0));
    placeCaret();
    connect(this, &QLineEdit::textChanged, button,
            [button](const QString& text) { button->setVisible(!text.isEmpty()); });
}

QSize TextField::sizeHint() const
{
    // Qt counts the text margins in its hint. With the caret's room left in, an empty centred
    // field would ask for more width than a filled one, and the layout would jump at the first
    // keystroke.
    return QLineEdit::sizeHint() - QSize(m_caretRoom.left() + m_caretRoom.right(), 0);
}

QSize TextField::minimumSizeHint() const
{
    return QLineEdit::minimumSizeHint() - QSize(m_caretRoom.left() + m_caretRoom.right(), 0);
}

void TextField::paintEvent(QPaintEvent* event)
{
    // Alignment, font and size have no signal of their own, so they are caught up with here, before Qt places the
    // caret.
    placeCaret();
    {
        // The inner block ends this painter before Qt opens its own, as a widget can have only one
        // active painter at a time. Painting first also puts the backdrop beneath the text.
        QPainter painter(this);
        m_backdrop.paint(painter, rect());
        if (text().isEmpty() && !m_isComposing)
            paintPlaceholder(painter);
    }
    QLineEdit::paintEvent(event);
    // As the last step, the caret lies above the text. A selection is shown without one.
    if (!hasSelectedText()) {
        QPainter painter(this);
        m_caret.paint(painter, cursorRect());
    }
}

QMargins TextField::ownTextMargins() const
{
    // Margins that someone else has set since replace those that the caret was placed with.
    return textMargins() == m_placedMargins ? textMargins() - m_caretRoom : textMargins();
}

QRect TextField::placeholderRoom() const
{
    // The inset allows for the space that QLineEdit leaves beside its text, so that the
    // placeholder starts where typed text would. The caret's room is left out, as it is itself
    // measured from the placeholder.
    constexpr QMargins lineEditInset(2, 0, 2, 0);
    return contentsRect() - ownTextMargins() - lineEditInset;
}

QString TextField::shownPlaceholder() const
{
    return fontMetrics().elidedText(placeholderText(), Qt::ElideRight, placeholderRoom().width());
}

/// On the baseline of the field's font. Qt's own would sit lower in Chinese, whose fallback font has taller lines.
void TextField::paintPlaceholder(QPainter& painter) const
{
    const QRect room = placeholderRoom();
    const QFontMetrics metrics = fontMetrics();
    const QString shown = shownPlaceholder();
    // Only the horizontal place of this rectangle is used, hence the height of 1.
    const QRect line = QStyle::alignedRect(layoutDirection(), alignment(), {metrics.horizontalAdvance(shown), 1}, room);
    painter.setPen(m_placeholderColor);
    // Qt draws text from its baseline. In a room 30 high, with a font height of 21 and an ascent
    // of 16, the line starts 5 below the top and the baseline lies at 21.
    painter.drawText(line.x(), room.y() + (room.height() - metrics.height() + 1) / 2 + metrics.ascent(), shown);
}

/// Qt puts the caret of an empty field where its alignment would put text, which is inside a centred or trailing
/// placeholder. Room as wide as the placeholder, beyond its end, brings that place to where the placeholder begins.
void TextField::placeCaret()
{
    // Has to be read before the two stored margins change, since ownTextMargins compares against
    // them.
    const QMargins own = ownTextMargins();
    QMargins room;
    const bool isLeftToRight = layoutDirection() == Qt::LeftToRight;
    const Qt::Alignment across = QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask;
    // Text or a composition in progress takes the place of the placeholder, and with leading
    // alignment the caret is already at its start, so these cases need no room.
    if (text().isEmpty() && !m_isComposing && across != (isLeftToRight ? Qt::AlignLeft : Qt::AlignRight)) {
        const int width = fontMetrics().horizontalAdvance(shownPlaceholder());
        // In a field 200 wide with a placeholder of 80, centred text is left 120, and its middle
        // is at 60, just where the centred placeholder begins. With trailing alignment the caret
        // comes to 120, again the placeholder's start.
        room = isLeftToRight ? QMargins(0, 0, width, 0) : QMargins(width, 0, 0, 0);
    }
    // This method runs on every paint, and setting margins asks for another one, so without this
    // return the field would never stop repainting.
    if (own + room == textMargins() && room == m_caretRoom)
        return;
    m_caretRoom = room;
    m_placedMargins = own + room;
    setTextMargins(m_placedMargins);
}

void TextField::inputMethodEvent(QInputMethodEvent* event)
{
    // Text being composed is not yet part of text(), so it needs a flag of its own. The margins
    // are settled before Qt handles the event and lays that text out.
    m_isComposing = !event->preeditString().isEmpty();
    placeCaret();
    QLineEdit::inputMethodEvent(event);
}

void TextField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    m_caret.restart();
    emit focusChanged(true);
}

void TextField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Ends the blinking; the caret itself disappears because TintedCaret::paint also requires the
    // focus.
    m_caret.stop();
    emit focusChanged(false);
}

TextView::TextView(QWidget* parent, const QString& objectName, const QString& placeholder) : QPlainTextEdit(parent)
{
    named(this, objectName, placeholder);
    setPlaceholderText(placeholder);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The Tab key moves on to the next widget instead of typing a tab.
    setTabChangesFocus(true);
    makeTransparent(*this);
    // Without a tint colour this does nothing.
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { m_caret.restart(); });
}

void TextView::setTintColor(const QColor& color)
{
    m_caret.color = color;
    QPalette colors = palette();
    colors.setColor(QPalette::Highlight, withAlpha(color, kSelectionOpacity));
    // Selected text keeps its usual colour, which stays readable on the light highlight. It is
    // copied now, so a text colour set later is not picked up.
    colors.setColor(QPalette::HighlightedText, colors.color(QPalette::Text));
    setPalette(colors);
    // A width of 0 hides Qt's caret, leaving only the tinted one.
    setCursorWidth(0);
    m_caret.restart();
}

void TextView::paintEvent(QPaintEvent* event)
{
    QPlainTextEdit::paintEvent(event);
    if (!textCursor().hasSelection()) {
        // A scrolling editor draws its text in the viewport, and cursorRect is given in the
        // viewport's coordinates, so the painter has to be opened there.
        QPainter painter(viewport());
        m_caret.paint(painter, cursorRect());
    }
}

void TextView::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    m_caret.restart();
}

void TextView::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    m_caret.stop();
}

void TintedCaret::restart()
{
    // An invalid colour means that no tint was set and Qt's caret is still in use.
    if (!color.isValid())
        return;
    m_isShown = true;
    // The caret may have moved, and its new place is known only after the next paint, so
    // everything is repainted rather than the old place.
    m_repaint({});
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    // Without the focus there is nothing to blink. A flash time of 0 or less means that the system
    // wants no blinking, so the caret stays on.
    if (!m_input->hasFocus() || flashTime <= 0)
        return m_blink.stop();
    // The flash time covers a whole cycle: 1000 ms gives 500 ms on and 500 ms off.
    m_blink.startRepeating(Duration(flashTime / 2), [this] {
        m_isShown = !m_isShown;
        // Widened by the caret's width on both sides, so a caret 2 wide at 50 repaints from 48 to
        // 54.
        m_repaint(m_place.adjusted(-kCaretWidth, 0, kCaretWidth, 0));
    });
}

void TintedCaret::paint(QPainter& painter, const QRect& cursor) const
{
    // Qt's rectangle is wider than its caret, so the caret is centred in it. The place is stored
    // even when nothing is drawn, because the next blink needs it to show the caret again.
    m_place = QRect(cursor.center().x() - kCaretWidth / 2, cursor.top(), kCaretWidth, cursor.height());
    if (color.isValid() && m_isShown && m_input->hasFocus())
        painter.fillRect(m_place, color);
}

Slider::Slider(QWidget* parent, const QString& objectName, const QString& label, const SliderLook& look)
    : QAbstractSlider(parent), m_look(look)
{
    named(this, objectName, label);
    setOrientation(Qt::Horizontal);
    setRange(0, 100);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QRectF Slider::track() const
{
    // Leaves room at both ends for the thumb and its shadow, which would otherwise be cut off. The
    // default look takes 14 on each side, so a slider 160 wide has a track of 132.
    const double margin = m_look.thumbRadius + m_look.thumbShadow;
    return {margin, (height() - kTrackHeight) / 2.0, width() - 2.0 * margin, kTrackHeight};
}

QPointF Slider::thumbCenter() const
{
    // The check avoids a division by zero for an empty range, where the thumb rests at the start.
    // With the default range and that track of 132, position 25 puts the thumb at 14 + 33 = 47.
    const double share = maximum() > minimum() ? double(sliderPosition() - minimum()) / (maximum() - minimum()) : 0;
    return {track().left() + share * track().width(), track().center().y()};
}

void Slider::paintEvent(QPaintEvent*)
{
    const Theme& theme = Theme::current();
    QPainter painter(this);
    painter.setOpacity(isEnabled() ? 1 : theme.disabledAlpha);
    QRectF filled = track();
    filled.setRight(thumbCenter().x());
    Backdrop{m_look.trackColor, kTrackHeight}.paint(painter, track());
    Backdrop{theme.accent, kTrackHeight}.paint(painter, filled);

    QRectF thumb(0, 0, 2 * m_look.thumbRadius, 2 * m_look.thumbRadius);
    thumb.moveCenter(thumbCenter());
    // Drawn before the thumb, which then covers the shadow's middle.
    drawShadow(painter, thumb, m_look.thumbRadius, withAlpha(Qt::black, 0.3), m_look.thumbShadow);
    // The accent outline marks the keyboard focus; its width is 0 without it.
    Backdrop{m_look.thumbColor, double(m_look.thumbRadius), theme.accent, hasFocus() ? 2.0 : 0.0}.paint(painter, thumb);
}

void Slider::mousePressEvent(QMouseEvent* event)
{
    // Has to come first, since mouseMoveEvent moves the thumb only while the slider counts as held
    // down.
    setSliderDown(true);
    mouseMoveEvent(event);
}

void Slider::mouseMoveEvent(QMouseEvent* event)
{
    // The inverse of thumbCenter: on a track from 14 to 146, a pointer at 80 gives 0.5 and so
    // position 50.
    const double share = (event->position().x() - track().left()) / track().width();
    // Clamping keeps the thumb at the nearer end when the pointer is dragged past the track. While
    // the slider is down, a changed position also emits sliderMoved.
    if (isSliderDown())
        setSliderPosition(minimum() + qRound(std::clamp(share, 0.0, 1.0) * (maximum() - minimum())));
}

void Slider::mouseReleaseEvent(QMouseEvent*)
{
    // Emits sliderReleased, which tells listeners that the drag is over.
    setSliderDown(false);
}
