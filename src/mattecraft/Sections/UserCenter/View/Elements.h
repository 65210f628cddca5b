#pragma once

#include "Platform/UI/Controls.h"

class Screen;
class ScrollView;

// Small things that the screens of the user centre share.

inline constexpr QColor kDarkText(0x33, 0x33, 0x33);
inline constexpr QColor kGreyText(0x66, 0x66, 0x66);
inline constexpr QColor kFormBackground(0xFA, 0xFA, 0xFA);
/// The white card under a form's input.
inline const Backdrop kInputCard{Qt::white, 10};
/// Casts the input card's faint shadow all round it.
void liftInputCard(QWidget* card);

/// A label that wraps.
Label* makeParagraph(QWidget* parent, const QString& text, const QFont& font, const QColor& color = kDarkText);

/// Plain text as rich text of that colour, for `setRichText`. A `fontSize` of 0 keeps the label's.
QString span(const QString& text, const QColor& color, int fontSize = 0);
void setRichText(Label* label, const QString& spans);

/// Fills the screen's safe area with a scroll view, and returns the column in which its content lies.
QVBoxLayout* makeScrollingColumn(Screen* screen, const QMargins& margins);

/// Pops the screen, unless the user has left it meanwhile.
void popIfOnTop(Screen* screen);

/// Grey, underlined text.
class LinkButton : public Button {
public:
    LinkButton(QWidget* parent, const QString& objectName, const QString& title, Action onTap);

protected:
    void paintEvent(QPaintEvent* event) override;
};
