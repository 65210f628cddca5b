#include "mattecraft/Sections/UserCenter/View/QFMaxCountTextView.h"

#include "Platform/UI/Toast.h"
#include "QFCommonConst/Localization.h"
#include "mattecraft/Sections/UserCenter/View/Elements.h"
#include "mattecraft/Utils/Settings/AppConstants.h"

namespace {

constexpr QColor kPlaceholderColor(0xB2, 0xB2, 0xB2);
constexpr QSize kCounterSize(45, 20);
/// From the box's right and bottom edges.
constexpr QSize kCounterInsets(10, 7);

} // namespace

LimitedTextView::LimitedTextView(QWidget* parent, const QString& objectName, int maximumTextLength)
    : TextView(parent, objectName), m_maximumTextLength(maximumTextLength)
{
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        removeExcess();
        if (std::exchange(m_text, toPlainText()) != toPlainText())
            notify(didChange);
    });
}

void LimitedTextView::removeExcess()
{
    const QString text = toPlainText();
    const int excess = int(text.size()) - m_maximumTextLength;
    if (excess <= 0)
        return;
    // What has just come in ends at the cursor.
    QTextCursor cursor = textCursor();
    const int end = cursor.position() >= excess ? cursor.position() : int(text.size());
    const int start = end - excess;
    cursor.setPosition(text[start].isLowSurrogate() ? start - 1 : start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.joinPreviousEditBlock();
    cursor.removeSelectedText();
    cursor.endEditBlock();
}

void LimitedTextView::keyPressEvent(QKeyEvent* event)
{
    if (didPressReturn && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
        notify(didPressReturn);
    else
        TextView::keyPressEvent(event);
}

QFMaxCountTextView::QFMaxCountTextView(QWidget* parent, const QString& objectName, int maxCount, const QString& text,
                                       QFMaxCountTextViewCustomType type)
    : View(parent, kInputCard), m_maxCount(maxCount), m_textView(new LimitedTextView(this, objectName, maxCount))
{
    m_textView->document()->setDocumentMargin(0);
    m_textView->setTintColor(kQFThemeGreen);
    if (type == QFMaxCountTextViewCustomType::nickName) {
        setUpNickname(text);
        return;
    }
    liftInputCard(this);
    setTextLook(m_textView, systemFont(15), kDarkText, kPlaceholderColor);
    m_textView->setPlaceholderText(text);
    m_textView->setAccessibleName(text);
    makeColumn(this, 0, {3, 8, 9, 10})->addWidget(m_textView);
    if (type == QFMaxCountTextViewCustomType::telephone) {
        m_textView->didPressReturn = [this] {
            m_textView->clearFocus();
            notify(nextResponderBlock);
        };
    }
}

void QFMaxCountTextView::setUpNickname(const QString& nickname)
{
    setBackdrop({Qt::white, 10, QColor(0xDDDDDD), 1});
    setTextLook(m_textView, systemFont(16), kDarkText, kPlaceholderColor);
    m_textView->setPlainText(nickname);
    m_textView->selectAll();
    m_textView->didChange = [this] { updateCounter(); };

    // The counter overlaps the bottom of the text's room a little.
    makeColumn(this, 0, {3, 3, 3, 22})->addWidget(m_textView);
    m_indicatorLabel =
        named(new Label(this, {}, systemFont(14), 0x9B9B9B, Qt::AlignRight | Qt::AlignVCenter), "indicatorLabel");
    m_indicatorLabel->resize(kCounterSize);
}

void QFMaxCountTextView::resizeEvent(QResizeEvent* event)
{
    View::resizeEvent(event);
    if (m_indicatorLabel) {
        m_indicatorLabel->move(width() - kCounterInsets.width() - kCounterSize.width(),
                               height() - kCounterInsets.height() - kCounterSize.height());
        m_indicatorLabel->raise();
    }
}

void QFMaxCountTextView::updateCounter()
{
    const QString nickname = text();
    if (nickname.trimmed().size() < nickname.size()) {
        Toast::showInfo(QFLang("key_info_containsIllegalWords"));
        return;
    }
    setRichText(m_indicatorLabel, span(QString::number(nickname.size()), 0xEF5858) + '/' + QString::number(m_maxCount));
}

void setTextLook(TextView* textView, const QFont& font, const QColor& text, const QColor& placeholder)
{
    QPalette palette = textView->palette();
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::PlaceholderText, placeholder);
    textView->setPalette(palette);
    textView->setFont(font);
}
