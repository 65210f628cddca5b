#pragma once

#include "Platform/UI/Controls.h"
#include "QFShareLib/Configuration.h"
#include "QFShareLib/Core/ScreenSet.h"
#include "QFShareLib/Core/SocialLogins.h"
#include "QFShareLib/Records/LoginVocabulary.h"

/// A screen's centred heading, named "loginTitle".
Label* makeLoginTitle(QWidget* parent, const QString& title);

/// The blue button that sends a form. It is pale while it is disabled.
Button* makePrimaryButton(QWidget* parent, const QString& name, const QString& title, ScreenSet set, Action onTap);

/// A text that leads to another screen, in the theme's colour for these unless it is given one.
Button* makeLink(QWidget* parent, const QString& name, const QString& title, Action onTap, const QColor& color = {});

/// A question in grey and the link that answers it, at the left of a row.
QWidget* makePromptRow(QWidget* parent, const QString& prompt, const QString& linkName, const QString& linkTitle,
                       Action onTap, const QColor& linkColor = QFCustomUIMaker::kBlue);

class LinkTextView;

/// The check box "agreement", unticked at first, beside the statement with its two links.
class AgreementLine : public QWidget {
public:
    enum class Style {
        /// The mark lines up with the input rows, the statement 3 points after it.
        declarative,
        /// The statement's area lies between 20 and 22 points from the sides and grows with its lines; the line keeps
        /// its own height.
        classic,
    };

    explicit AgreementLine(QWidget* parent, Style style = Style::declarative);

    bool isTicked() const { return m_checkBox->isChecked(); }
    /// Its mark of 16 points lies in the middle.
    Button* checkBox() const { return m_checkBox; }
    /// Of a classic line: what it keeps free above the login button, 14 points below a statement of several lines
    /// and 24 below one of a single line.
    int spaceBelow() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    /// Of a classic line, in its own coordinates.
    QRect statementArea() const;
    bool hasSeveralLines() const;

    const Style m_style;
    Button* m_checkBox;
    LinkTextView* m_statement;
    int m_textHeight = 0;
};

/// The two centred icons "phoneKind" and "emailKind". The first is chosen at first.
class KindSwitch : public QWidget {
public:
    /// Only a declarative one reports a tap on the kind that is in use.
    KindSwitch(QWidget* parent, bool isPhoneFirst, ScreenSet set, std::function<void(bool isPhone)> didChoose);

    bool isPhone() const { return m_phone->isSelected(); }

private:
    void select(bool isPhone);

    Button* m_phone;
    Button* m_email;
};

/// The centred icons of the social logins that are offered, each named "social_<icon name>".
class QFThirdPartyLoginPane : public QWidget {
public:
    /// A classic row offers what it did when it was made; a declarative one looks again each time it is shown, so
    /// that a platform configured meanwhile appears.
    QFThirdPartyLoginPane(QWidget* parent, const std::function<void(QFLoginType)>& startLogin,
                          SocialRow row = SocialRow::classic);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();

    const std::function<void(QFLoginType)> m_startLogin;
    const SocialRow m_row;
    QList<QWidget*> m_icons;
};

/// "Or continue with" between two short lines.
QWidget* makeSocialCaption(QWidget* parent);
/// Without the blank that a language may have before the countdown's bracket.
QString guestLoginTitle();
/// The grey link "guestLogin", at 16 points times the login scale unless it is given a size.
Button* makeGuestLink(QWidget* parent, Action onTap, std::optional<double> fontSize = std::nullopt);

/// Hides a widget of a layout, but keeps its place free.
void hideKeepingSpace(QWidget* widget);
