/*
 * Shows styled text in a browser widget and turns Qt's events into questions and notices for a
 * delegate. A tapped link first runs the builder's callback, and then the delegate decides whether
 * the system opens the address. Focus changes open and close an editing session, tracked by one
 * flag, while typed, composed and pasted input each ask permission before reaching the base class.
 * The subclasses add a browser sheet for links and a ready-made legal statement.
 */
#include "QFShareLib/Kit/LinkTextView.h"

#include "Platform/Core/OpenUrl.h"
#include "Platform/UI/BrowserSheet.h"
#include "QFShareLib/Configuration.h"
#include "QFShareLib/Kit/LoginHelpers.h"
#include "QFShareLib/Kit/LoginMetrics.h"

#include <QAbstractTextDocumentLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextFrame>

LinkTextView::LinkTextView(QWidget* parent, const QString& objectName) : QTextBrowser(parent)
{
    setObjectName(objectName);
    setFrameShape(NoFrame);
    viewport()->setAutoFillBackground(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(0);
    // A QTextBrowser starts read-only; this makes the plain view editable until its interaction
    // flags are set to the browser's.
    setReadOnly(false);
    // The browser must not load the address as its own page; `anchorClicked` is still emitted and
    // leads to `interactWith`.
    setOpenLinks(false);

    connect(this, &QTextBrowser::anchorClicked, this, &LinkTextView::interactWith);
    connect(this, &QTextEdit::selectionChanged, this, [this] { notify(delegate.didChangeSelection); });
    connect(this, &QTextEdit::textChanged, this, [this] {
        updateGeometry();
        // Filling the view before it has focus also changes the text, but is no edit to report.
        if (m_isEditing)
            notify(delegate.didChange);
    });
}

void LinkTextView::setStyledText(const StyledTextBuilder& builder)
{
    m_storedBuilder = builder;
    // A builder without a colour keeps the one from an earlier builder.
    if (builder.linkColor().isValid())
        m_linkColor = builder.linkColor();
    builder.attributedText().writeTo(*document(), m_linkColor);
    setAccessibleName(text());
    // These flags make links tappable and drop editing. A later builder without callbacks does not
    // bring editing back.
    if (builder.hasLinkCallbacks())
        setTextInteractionFlags(Qt::TextBrowserInteraction);
}

void LinkTextView::setText(const QString& text)
{
    setPlainText(text);
    configureView();
}

void LinkTextView::setSizesToContent(bool sizesToContent)
{
    m_sizesToContent = sizesToContent;
    QSizePolicy policy(QSizePolicy::Expanding, sizesToContent ? QSizePolicy::Preferred : QSizePolicy::Expanding);
    policy.setHeightForWidth(sizesToContent);
    setSizePolicy(policy);
    configureView();
}

QSize LinkTextView::contentSize(int width) const
{
    // Measuring sets a text width, so it is done on a copy and the layout on show stays as it is.
    // A width of -1 means no wrapping, which gives the natural size. Both sides are rounded up,
    // since losing a fraction could wrap or clip the last word.
    const std::unique_ptr<QTextDocument> probe(document()->clone());
    probe->setTextWidth(width);
    return {qCeil(probe->idealWidth()), qCeil(probe->size().height())};
}

void LinkTextView::setTextInsets(const QMargins& insets)
{
    // The insets belong to the document itself, so `contentSize` counts them through its copy.
    // They replace the zero margin set at construction.
    QTextFrameFormat format = document()->rootFrame()->frameFormat();
    format.setLeftMargin(insets.left());
    format.setTopMargin(insets.top());
    format.setRightMargin(insets.right());
    format.setBottomMargin(insets.bottom());
    document()->rootFrame()->setFrameFormat(format);
}

QSize LinkTextView::sizeHint() const
{
    return m_sizesToContent ? contentSize(-1) : QTextBrowser::sizeHint();
}

QSize LinkTextView::minimumSizeHint() const
{
    return m_sizesToContent ? QSize(0, 0) : QTextBrowser::minimumSizeHint();
}

int LinkTextView::heightForWidth(int width) const
{
    return contentSize(width).height();
}

void LinkTextView::interactWith(const QUrl& url)
{
    // The callback may close the screen, and this view with it.
    const auto shouldOpen = delegate.shouldInteractWithURL;
    styledText().performLinkCallback(url);
    if (shouldOpen && shouldOpen(url))
        OpenUrl::open(url);
}

void LinkTextView::focusInEvent(QFocusEvent* event)
{
    QTextBrowser::focusInEvent(event);
    // The flag is still set when focus returns after a refused end of editing, so the beginning is
    // not announced twice.
    if (isReadOnly() || m_isEditing)
        return;
    // `clearFocus` leads into `focusOutEvent` while the flag is still false, so the delegate is
    // not asked to end a session that never began.
    if (delegate.shouldBeginEditing && !delegate.shouldBeginEditing())
        return clearFocus();
    m_isEditing = true;
    notify(delegate.didBeginEditing);
}

void LinkTextView::focusOutEvent(QFocusEvent* event)
{
    QTextBrowser::focusOutEvent(event);
    if (!m_isEditing)
        return;
    // Focus is taken back in a later step, once the present focus change is over. The session
    // stays open meanwhile.
    if (delegate.shouldEndEditing && !delegate.shouldEndEditing())
        return postToMain(this, [this] { setFocus(); });
    m_isEditing = false;
    notify(delegate.didEndEditing);
}

bool LinkTextView::allowsChange(const QString& replacement) const
{
    // A selection from 3 to 7 is reported as location 3, length 4.
    const QTextCursor cursor = textCursor();
    const TextRange replaced{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
    return isReadOnly() || !delegate.shouldChangeText || delegate.shouldChangeText(replaced, replacement);
}

void LinkTextView::keyPressEvent(QKeyEvent* event)
{
    // Arrow keys and shortcuts carry no printable text and pass without a question. Backspace may
    // carry a control character, so it counts as deleting and is reported with an empty
    // replacement.
    const bool deletes = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    const bool types = !event->text().isEmpty() && (event->text()[0].isPrint() || event->key() == Qt::Key_Return);
    if (!(deletes || types) || allowsChange(types ? event->text() : QString()))
        QTextBrowser::keyPressEvent(event);
}

void LinkTextView::inputMethodEvent(QInputMethodEvent* event)
{
    // While a text is still being composed the commit string is empty; such events pass, or the
    // composition would break off.
    if (event->commitString().isEmpty() || allowsChange(event->commitString()))
        QTextBrowser::inputMethodEvent(event);
}

void LinkTextView::insertFromMimeData(const QMimeData* source)
{
    // Only the plain text goes in, so pasted or dropped content brings no formatting or pictures
    // along.
    if (allowsChange(source->text()))
        insertPlainText(source->text());
}

void LinkTextView::mouseReleaseEvent(QMouseEvent* event)
{
    // An exact hit gives -1 beside the text, so a tap in empty space is not credited to the
    // nearest picture. The document holds each picture as one object replacement character.
    const int position = document()->documentLayout()->hitTest(event->position(), Qt::ExactHit);
    if (position >= 0 && document()->characterAt(position) == QChar::ObjectReplacementCharacter)
        notify(delegate.didTapAttachment, position);
    QTextBrowser::mouseReleaseEvent(event);
}

MyTextView::MyTextView(QWidget* parent, const QString& objectName) : LinkTextView(parent, objectName)
{
    // The links must respond even when the builder has no callbacks, as in the statement below.
    setTextInteractionFlags(Qt::TextBrowserInteraction);
    delegate.shouldInteractWithURL = [](const QUrl& url) {
        if (Screen* top = currentViewController())
            presentBrowserSheet(*top, url);
        // The sheet has taken the address, so the system must not open it as well.
        return false;
    };
}

TextLabelWithHyperlink::TextLabelWithHyperlink(QWidget* parent) : MyTextView(parent, "statement")
{
    const QFCustomUIMaker& theme = loginTheme();
    const QFShareLibConfigMaker& config = QFShareLibConfigMaker::shared();
    const auto plain = [&](const QString& key) {
        return textBuilder(loginText(key)).foregroundColor(theme.termsUrlNormalColor);
    };
    const auto link = [&](const QString& key, const QString& url) {
        return textBuilder(' ' + loginText(key) + ' ').foregroundColor(theme.termsUrlTintColor).link(url);
    };
    StyledTextBuilder statement = plain("key_login_agree") + link("key_login_termsService", config.termsURL) +
                                  plain("key_login_and") + link("key_login_privacypolicy", config.privacyURL);
    // Joining the parts need not leave all of them selected, so the size is applied to the whole.
    // At a scale of 1.04, 12 becomes 12.48.
    setStyledText(statement.selectAll().fontSize(12 * loginLayoutScale()));
    setSizesToContent(true);
}
