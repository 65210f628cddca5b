#pragma once

#include "Platform/UI/Modal.h"

/// How an alert's title or message looks. What is left out keeps the default.
struct TextSettingInfo {
    std::optional<QFont> font;
    std::optional<QColor> color;
};

class QFAlertView : public Alert {
public:
    using Alert::Alert;

    /// Not yet presented. A message begins with an empty line.
    static std::unique_ptr<QFAlertView> alert(const QString& title, const TextSettingInfo& titleSetting,
                                              const std::optional<QString>& message,
                                              const TextSettingInfo& messageSetting, Style preferredStyle);
};

/// The app's own questions. The first button is named "alertAction0", the second "alertAction1".
namespace QFKTAlertView {

/// A grey button on the left and a green one on the right. Note that the second button's handler comes first.
void showAlert(Screen* presenter, const QString& title, const std::optional<QString>& message,
               const QString& firstTitle, const QString& secondTitle, Action secondHandler = {},
               Action firstHandler = {});

/// Asks whether to leave a screen, whose unsaved work goes with it. `leave` runs if the user agrees.
void showLeaveAlert(Screen* presenter, Action leave);
/// For `shouldPop`: a screen leaves at once while nothing would be lost. Otherwise Back asks with the leave question
/// and pops the screen if the user agrees, and a swipe does nothing, since it cannot wait for an answer.
bool shouldLeave(Screen* screen, bool hasUnsavedWork, bool byGesture);

/// A sheet with an icon and a line of text over two buttons. A screen outside a navigation stack shows nothing.
void showAttributedAlert(Screen* presenter, const QString& text, const QImage& icon, const QString& firstTitle,
                         const QString& secondTitle, Action firstHandler = {}, Action secondHandler = {});

} // namespace QFKTAlertView

/// An alert with one button above the other that covers its parent. It removes itself at a tap on either, or beside it.
class QFKTVerticalAlertView : public View {
public:
    static constexpr int alertViewWidth = 270;

    explicit QFKTVerticalAlertView(QWidget* parent);

    Label* titleLabel() const { return m_titleLabel; }
    Label* messageLabel() const { return m_messageLabel; }
    Button* firstButton() const { return m_firstButton; }
    Button* secondButton() const { return m_secondButton; }

    /// Tag 0 is the first button and tag 1 the second.
    void didSelectButton(int tag);

    Action firstHandler;
    Action secondHandler;

private:
    View* m_card;
    Label* m_titleLabel;
    Label* m_messageLabel;
    Button* m_firstButton;
    Button* m_secondButton;
};

/// A card that tells the user that a deletion succeeded.
class QFAlertDeleteSuccessView : public View {
public:
    explicit QFAlertDeleteSuccessView(QWidget* parent = nullptr);

    Label* titleLabel() const { return m_titleLabel; }

private:
    Label* m_titleLabel;
};
