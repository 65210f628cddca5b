#pragma once

#include "Platform/UI/Controls.h"

/// Refuses what would make its text longer than a number of UTF-16 code units.
class LimitedTextView : public TextView {
public:
    LimitedTextView(QWidget* parent, const QString& objectName, int maximumTextLength);

    /// After each change, when the text is within the limit.
    Action didChange;
    /// When set, it runs in place of a line break.
    Action didPressReturn;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void removeExcess();

    const int m_maximumTextLength;
    QString m_text;
};

enum class QFMaxCountTextViewCustomType { nickName, telephone, normalContent };

/// A box around a text of limited length. That of a nickname has a counter, named "indicatorLabel".
class QFMaxCountTextView : public View {
public:
    /// `text` is a nickname's first value, and the placeholder of the other kinds. `objectName` names the text view.
    QFMaxCountTextView(QWidget* parent, const QString& objectName, int maxCount, const QString& text,
                       QFMaxCountTextViewCustomType type);

    TextView* textView() const { return m_textView; }
    QString text() const { return m_textView->toPlainText(); }

    /// The user has pressed Return in a `telephone` box.
    Action nextResponderBlock;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setUpNickname(const QString& nickname);
    void updateCounter();

    const int m_maxCount;
    LimitedTextView* m_textView;
    Label* m_indicatorLabel = nullptr;
};

/// Gives the text view its font and the colours of its text and placeholder.
void setTextLook(TextView* textView, const QFont& font, const QColor& text, const QColor& placeholder);
