#pragma once

#include "Platform/UI/Controls.h"
#include "QFShareLib/Core/Countdown.h"

/// Asks for a verification code, and shows the seconds until it may do so again. It is named "sendCode".
class SendCodeButton : public Button {
public:
    SendCodeButton(QWidget* parent, ScreenSet set, Action send);

    /// It is enabled while it is allowed and does not count. At first it is not allowed.
    void setAllowed(bool isAllowed);
    Countdown& countdown() { return m_countdown; }
    const Countdown& countdown() const { return m_countdown; }

private:
    void refresh();

    Countdown m_countdown;
    bool m_isAllowed = false;
};

/// An input row of the login screens: a line edit of the given name over a thin line, within the side insets. It is as
/// high as an account row, and keeps to the bottom of any height. Its buttons line up in the order they are added.
class LoginField : public QWidget {
public:
    LoginField(QWidget* parent, const QString& name, const QString& placeholder);

    TextField* edit() const { return m_edit; }
    QString text() const { return m_edit->text(); }
    /// Also what assistive technology reads out.
    void setPlaceholder(const QString& placeholder);
    /// Hears every change of the text, also by the clear button and by the program.
    void onChange(Action action);
    /// Whether the change being heard is the clear button's.
    bool isBeingCleared() const { return m_isBeingCleared; }

    /// "<name>Clear". It shows while there is text and, if `onlyWhileEditing`, the field has the focus.
    void addClearButton(bool onlyWhileEditing = false);
    /// "<name>Eye". Hides the text until it is tapped.
    void addEyeButton();
    /// "callingCode", before the text. It starts out with the chosen country's; hide it for an e-mail address.
    Button* addCallingCodeButton(Action onTap);
    /// Makes it a field for a code of six characters.
    SendCodeButton* addSendButton(ScreenSet set, Action send);

    /// "<name>Error", below the line and within the row's height.
    void addErrorLabel();
    void showError(const QString& text, const QColor& lineColor = kErrorColor);
    void clearError();

    static constexpr QColor kErrorColor{0xEB, 0x62, 0x62};

private:
    Button* addIconButton(const QString& suffix, const QImage& image, const QString& label, Action onTap);

    TextField* m_edit;
    View* m_line;
    QHBoxLayout* m_row;
    Label* m_error = nullptr;
    bool m_isBeingCleared = false;
};

/// The eye of a password field that hides its text, and of one that shows it.
QImage passwordHiddenIcon();
QImage passwordVisibleIcon();

/// Names the e-mail address first, or alone where a phone number is no account.
QString overseasAccountPlaceholder();

/// Keeps the button enabled just while every field holds text.
void enableWhileFilled(Button* button, const QList<LoginField*>& fields);
/// Runs `explain` when the button is tapped while it is disabled: for one that looks the same either way, so that the
/// tap is not lost without a word.
void explainWhenDisabled(Button* button, Action explain);
/// Return moves on to the next field, and from the last one presses the button.
void chainReturnKey(const QList<LoginField*>& fields, Button* button);
