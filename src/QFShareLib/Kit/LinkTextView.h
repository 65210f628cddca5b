#pragma once

#include "Platform/UI/View.h"
#include "QFShareLib/Kit/StyledTextBuilder.h"

#include <QTextBrowser>

/// Shows a builder's text, transparent and without a frame, and calls the builder's callback when a link is tapped.
class LinkTextView : public QTextBrowser {
    Q_OBJECT
public:
    /// Any of these may be empty. Then an editable view allows its editing, and nothing is opened.
    struct Delegate {
        std::function<bool()> shouldBeginEditing;
        std::function<bool()> shouldEndEditing;
        std::function<bool(TextRange replaced, const QString& replacement)> shouldChangeText;
        Action didBeginEditing;
        Action didEndEditing;
        Action didChange;
        Action didChangeSelection;
        /// Asked after the link's callback. True hands the address to the system.
        std::function<bool(const QUrl& url)> shouldInteractWithURL;
        /// Hears of a tap on a picture, with which the view itself does nothing.
        std::function<void(qsizetype position)> didTapAttachment;
    };

    explicit LinkTextView(QWidget* parent = nullptr, const QString& objectName = {});

    Delegate delegate;

    StyledTextBuilder styledText() const { return m_storedBuilder; }
    /// Shows its text as it is now; its callbacks are looked up at each tap. With any, the view becomes read-only.
    void setStyledText(const StyledTextBuilder& builder);

    QString text() const { return toPlainText(); }
    /// Leaves the builder alone.
    void setText(const QString& text);

    /// Keeps the text this far in from the view's edges, as a phone's text view does by itself.
    void setTextInsets(const QMargins& insets);

    /// Whether the view asks for just the room that its text needs.
    bool sizesToContent() const { return m_sizesToContent; }
    void setSizesToContent(bool sizesToContent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    /// Lets a subclass adjust the view to a new plain text or sizing.
    virtual void configureView() {}

    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void interactWith(const QUrl& url);
    bool allowsChange(const QString& replacement) const;
    QSize contentSize(int width) const;

    StyledTextBuilder m_storedBuilder;
    QColor m_linkColor;
    bool m_sizesToContent = false;
    bool m_isEditing = false;
};

/// A label with the same hook.
class StyledLabel : public Label {
public:
    using Label::Label;

    void setText(const QString& text)
    {
        Label::setText(text);
        configureView();
    }

protected:
    virtual void configureView() {}
};

/// Opens its links in the app's browser sheet.
class MyTextView : public LinkTextView {
public:
    explicit MyTextView(QWidget* parent = nullptr, const QString& objectName = {});
};

/// The declarative screens' statement, named "statement", with links to the terms and the privacy policy.
/// It takes the theme and the addresses as they are when it is made.
class TextLabelWithHyperlink : public MyTextView {
public:
    explicit TextLabelWithHyperlink(QWidget* parent = nullptr);
};
