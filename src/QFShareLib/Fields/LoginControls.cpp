/*
 * Makes the controls that the login screens share: titles, buttons, links, the agreement line, the
 * kind switch and the row of social logins. Colours and icons come mostly from loginTheme(), and a
 * ScreenSet or Style picks between the classic and the declarative look. The classic agreement
 * line measures its text once and derives its height, its check box position and the space below
 * it from that. The switch and the social row report taps through closures given to them.
 */
#include "QFShareLib/Fields/LoginControls.h"

#include "Platform/Core/DeviceProfile.h"
#include "QFShareLib/Kit/LinkTextView.h"
#include "QFShareLib/Kit/LoginHelpers.h"
#include "QFShareLib/Kit/LoginMetrics.h"

namespace {

constexpr QColor kPromptColor(153, 153, 153);
constexpr QColor kGuestLinkColor(143, 143, 143);
constexpr QSize kCheckMarkSize(16, 16);
/// Around the mark, so that it is easy to hit.
constexpr int kCheckBoxPadding = 7;
/// A classic statement is measured this much narrower than the screen.
constexpr int kClassicStatementInset = 67;
/// What a classic check box may reach beyond its statement's area.
constexpr int kClassicRoomAbove = 8;
constexpr int kClassicRoomBelow = 10;
constexpr int kClassicLinePadding = 5;
/// The icons are 20 points wide and 50 apart.
constexpr QSize kKindButtonSize(44, 26);
// Two button centres lie 44 + 26 = 70 points apart; less one icon's width of 20, that leaves the
// 50 between the icons.
constexpr int kKindButtonSpacing = 26;

Button* makeKindButton(QWidget* parent, const QString& name, const QString& labelKey, const QImage& normal,
                       const QImage& chosen)
{
    auto* button = new Button(parent, name, {}, {.image = normal});
    button->setSelectedLook({.image = chosen});
    button->setAccessibleName(loginText(labelKey));
    button->setFixedSize(kKindButtonSize);
    return button;
}

// Equal stretches at both ends keep the widgets in the middle. An empty list still leaves the two
// stretches, which QFThirdPartyLoginPane fills later.
void centerInRow(QWidget* parent, int spacing, const QList<QWidget*>& widgets)
{
    QHBoxLayout* row = makeRow(parent, spacing);
    row->addStretch();
    for (QWidget* widget : widgets)
        row->addWidget(widget);
    row->addStretch();
}

} // namespace

Label* makeLoginTitle(QWidget* parent, const QString& title)
{
    const QFont font = systemFont(loginTitleFontSize(), loginTitleFontWeight);
    return named(new Label(parent, title, font, loginTheme().pageTitleColor, Qt::AlignCenter), "loginTitle");
}

Button* makePrimaryButton(QWidget* parent, const QString& name, const QString& title, ScreenSet set, Action onTap)
{
    const bool isClassic = set == ScreenSet::classic;
    const QFont font = systemFont((isClassic ? 17 : 16) * loginLayoutScale(), QFont::Medium);
    // Font, text colour and corners are shared by the enabled and the disabled look, so the two
    // differ in the backdrop's colour alone.
    const auto filled = [&](const QColor& color) {
        return ButtonLook{.font = font, .textColor = Qt::white, .backdrop = {color, loginCornerRadius}};
    };
    const QColor blue = QFCustomUIMaker::kBlue;
    auto* button =
        new Button(parent, name, title, filled(isClassic ? loginTheme().normalLoginButtonBackgroundColor : blue),
                   std::move(onTap));
    button->setDisabledLook(filled(isClassic ? loginTheme().disableLoginButtonBackgroundColor : withAlpha(blue, 0.6)));
    button->setFixedHeight(loginButtonHeight);
    return button;
}

Button* makeLink(QWidget* parent, const QString& name, const QString& title, Action onTap, const QColor& color)
{
    // An invalid colour stands for the theme's link colour.
    const ButtonLook look{.font = systemFont(15 * loginLayoutScale()),
                          .textColor = color.isValid() ? color : loginTheme().switchBtnTitleColor};
    return new Button(parent, name, title, look, std::move(onTap));
}

QWidget* makePromptRow(QWidget* parent, const QString& prompt, const QString& linkName, const QString& linkTitle,
                       Action onTap, const QColor& linkColor)
{
    auto* widget = new QWidget(parent);
    Button* link = makeLink(widget, linkName, linkTitle, std::move(onTap), linkColor);
    QHBoxLayout* row = makeRow(widget, 5, {rowHorizontalInset, 0, rowHorizontalInset, 0});
    // Takes the link's font, so that prompt and link match at any layout scale.
    row->addWidget(new Label(widget, prompt, link->look().font, kPromptColor));
    row->addWidget(link);
    // Takes up the spare width on the right, which keeps prompt and link together at the left.
    row->addStretch();
    return widget;
}

AgreementLine::AgreementLine(QWidget* parent, Style style)
    : QWidget(parent), m_style(style), m_checkBox(new Button(this, "agreement", {})),
      m_statement(new TextLabelWithHyperlink(this))
{
    const auto mark = [](const QImage& image) {
        return ButtonLook{.image = scaledTo(image, kCheckMarkSize, ScaleMode::stretch, 2)};
    };
    m_checkBox->setLook(mark(loginTheme().privacyTipsUnCheckBoxImage));
    m_checkBox->setSelectedLook(mark(loginTheme().privacyTipsCheckBoxImage));
    m_checkBox->setCheckable(true);
    // The checked state holds the user's answer; the selected look merely follows it.
    connect(m_checkBox, &Button::toggled, m_checkBox, &Button::setSelected);
    // The padding goes on all four sides: 16 + 2 * 7 makes a box of 30 by 30 points around the
    // mark.
    m_checkBox->setFixedSize(kCheckMarkSize.grownBy(QMargins() + kCheckBoxPadding));
    m_statement->setFocusPolicy(Qt::NoFocus);
    m_checkBox->setAccessibleName(m_statement->text());
    // The statement's first points lie under the check box's padding, where its links should still be tapped.
    m_checkBox->lower();

    if (m_style == Style::classic) {
        m_statement->setTextInsets({kClassicLinePadding, 0, kClassicLinePadding, 0});
        // Measured against the screen, since the line has no width from a layout yet. On a screen
        // 390 points wide the text is wrapped at 323.
        m_textHeight = m_statement->heightForWidth(DeviceProfile::screenSize().width() - kClassicStatementInset);
        // A text 40 points high gets an area of 52, so the line is 8 + 52 + 10 = 70 points high.
        setFixedHeight(kClassicRoomAbove + statementArea().height() + kClassicRoomBelow);
    }
}

bool AgreementLine::hasSeveralLines() const
{
    // A measured height above 20 points is taken for more than one line. The area, the space below
    // and the check box's place all depend on this.
    return m_textHeight > 20;
}

QRect AgreementLine::statementArea() const
{
    const int height = hasSeveralLines() ? m_textHeight + 12 : m_textHeight;
    // QRect takes both corners as part of the rectangle, hence the - 1: a height of 52 runs from 8
    // to 59.
    return {QPoint(20, kClassicRoomAbove), QPoint(width() - 23, kClassicRoomAbove + height - 1)};
}

int AgreementLine::spaceBelow() const
{
    // The room below the area is already part of this widget's height, so it is taken off: 14 - 10
    // = 4 points remain for several lines, and 24 - 10 = 14 for one.
    return (hasSeveralLines() ? 14 : 24) - kClassicRoomBelow;
}

void AgreementLine::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_style == Style::declarative) {
        const int markLeft = rowHorizontalInset;
        // Moves the box out by its padding, so that the mark and not the box lines up with the
        // inset of the rows.
        m_checkBox->move(markLeft - kCheckBoxPadding, 0);
        // The statement starts 19 points after the mark's left edge while the box reaches 23, so
        // the two overlap by 4. Below, it is moved down by the padding to start level with the top
        // of the mark.
        const int statementLeft = markLeft + kCheckMarkSize.width() + 3;
        m_statement->setGeometry(statementLeft, kCheckBoxPadding, width() - statementLeft - rowHorizontalInset,
                                 height() - kCheckBoxPadding);
        return;
    }
    const QRect area = statementArea();
    const int boxLeft = area.left() - 5;
    const int boxSide = m_checkBox->width();
    // With several lines the box starts at the line's top edge (8 - 8 = 0), beside the first of
    // them. A single line has the box centred 2 points below its middle: for a height of 18, 8 + 9
    // + 2 - 15 gives 4.
    if (hasSeveralLines())
        m_checkBox->move(boxLeft, area.top() - 8);
    else
        m_checkBox->move(boxLeft, qRound(area.top() + area.height() / 2.0 + 2 - boxSide / 2.0));
    // Lets the statement cover the box's last 8 points, most of them padding: the box runs from 15
    // to 45 and the statement starts at 37.
    const int statementLeft = boxLeft + boxSide - 8;
    m_statement->setGeometry(statementLeft, area.top(), area.right() + 1 - statementLeft, area.height() + 5);
}

KindSwitch::KindSwitch(QWidget* parent, bool isPhoneFirst, ScreenSet set, std::function<void(bool)> didChoose)
    : QWidget(parent), m_phone(makeKindButton(this, "phoneKind", "key_login_phone", loginTheme().switchPhoneNormalIcon,
                                              loginTheme().switchPhoneHoverIcon)),
      m_email(makeKindButton(this, "emailKind", "key_login_email", loginTheme().switchEmailNormalIcon,
                             loginTheme().switchEmailHoverIcon))
{
    for (Button* button : {m_phone, m_email}) {
        button->onTap([=, this] {
            // In the classic set a tap on the chosen kind does nothing. Elsewhere it notifies
            // again, so didChoose must cope with the same kind twice.
            if (button->isSelected() && set == ScreenSet::classic)
                return;
            // Comes before the notification, because a listener may ask isPhone() itself, as
            // QFForgotPane::way() does.
            select(button == m_phone);
            notify(didChoose, isPhone());
        });
    }
    centerInRow(this, kKindButtonSpacing, {isPhoneFirst ? m_phone : m_email, isPhoneFirst ? m_email : m_phone});
    // Selects without notifying: the owner has to set up its own state for the first kind.
    select(isPhoneFirst);
}

void KindSwitch::select(bool isPhone)
{
    m_phone->setSelected(isPhone);
    m_email->setSelected(!isPhone);
}

QFThirdPartyLoginPane::QFThirdPartyLoginPane(QWidget* parent, const std::function<void(QFLoginType)>& startLogin,
                                             SocialRow row)
    : QWidget(parent), m_startLogin(startLogin), m_row(row)
{
    // Lays down just the two stretches; rebuild needs this layout and puts the icons between them.
    centerInRow(this, socialItemSpacing, {});
    rebuild();
}

void QFThirdPartyLoginPane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The offered logins are asked for again each time the program shows the row. Spontaneous
    // events come from the window system, as when a minimised window returns, and do not rebuild
    // it.
    if (m_row == SocialRow::declarative && !event->spontaneous())
        rebuild();
}

void QFThirdPartyLoginPane::rebuild()
{
    // The cast relies on centerInRow having made this widget's layout.
    auto* row = static_cast<QHBoxLayout*>(layout());
    // Empties m_icons before the loop, so the list holds no icon that is on its way out. Deletion
    // waits for the event loop, in case a tap on one of these icons led here; until then the icon
    // is taken out of the row and hidden.
    for (QWidget* icon : std::exchange(m_icons, {})) {
        row->removeWidget(icon);
        icon->hide();
        icon->deleteLater();
    }
    for (const SocialLogin& login : offeredSocialLogins(m_row)) {
        // The tap handler holds copies of the closure and the type, since `login` is gone after
        // this pass of the loop.
        m_icons << Button::icon(this, "social_" + login.iconName, login.iconName, loginText(login.nameKey),
                                [startLogin = m_startLogin, type = login.loginType] { notify(startLogin, type); });
        m_icons.last()->setFixedSize(socialItemSize, socialItemSize);
        // Between the two stretches.
        row->insertWidget(row->count() - 1, m_icons.last());
        m_icons.last()->show();
    }
}

QWidget* makeSocialCaption(QWidget* parent)
{
    auto* caption = named(new QWidget(parent), "socialCaption");
    // Called once for each side, as a widget can have only one place in a layout.
    const auto makeRule = [caption] {
        View* rule = makeHairline(caption, Qt::Horizontal, kPromptColor);
        rule->setFixedWidth(30);
        return rule;
    };
    auto* label = new Label(caption, loginText("ket_login_orContinueWith"), systemFont(15), kPromptColor);
    centerInRow(caption, 6, {makeRule(), label, makeRule()});
    return caption;
}

QString guestLoginTitle()
{
    // Trimmed for use on its own; GuestCard takes the raw text when it adds the seconds.
    return loginText("key_guestLoginor").trimmed();
}

Button* makeGuestLink(QWidget* parent, Action onTap, std::optional<double> fontSize)
{
    // A given size is used as it is, and only the default of 16 follows the layout scale.
    const ButtonLook look{.font = systemFont(fontSize.value_or(16 * loginLayoutScale())), .textColor = kGuestLinkColor};
    return new Button(parent, "guestLogin", guestLoginTitle(), look, std::move(onTap));
}

// A layout normally closes the gap that a hidden widget leaves. With this policy the room stays,
// so the neighbours do not move when the widget goes or comes back.
void hideKeepingSpace(QWidget* widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
    widget->hide();
}
