#include "QFShareLib/Fields/LoginField.h"

#include "Platform/Core/Strings.h"
#include "QFShareLib/Configuration.h"
#include "QFShareLib/Core/Countries.h"
#include "QFShareLib/Kit/LoginHelpers.h"
#include "QFShareLib/Kit/LoginMetrics.h"

#include <QMouseEvent>
#include <QScopedValueRollback>

namespace {

constexpr int kCodeLength = 6;
/// Taller than its text, so that the row's buttons are easy to hit.
constexpr int kEditHeight = 36;
constexpr int kTextHeight = 22;
constexpr int kIconButtonWidth = 30;
constexpr int kErrorHeight = 18;
constexpr QColor kPlaceholderColor(0xC4, 0xC4, 0xC7);
constexpr QColor kTintColor(62, 132, 249);

/// Sees the taps that a disabled button ignores.
class DisabledTaps : public QObject {
public:
    DisabledTaps(Button* button, Action explain) : QObject(button), m_explain(std::move(explain))
    {
        button->installEventFilter(this);
    }

private:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto* button = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::MouseButtonRelease && !button->isEnabled() &&
            button->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
            notify(m_explain);
        return false;
    }

    Action m_explain;
};

QImage eyeIcon(const QString& name)
{
    return scaledTo(loginBundleImage(name), {passwordIconWidth, passwordIconHeight}, ScaleMode::aspectFit, 2);
}

} // namespace

SendCodeButton::SendCodeButton(QWidget* parent, ScreenSet set, Action send)
    : Button(parent, "sendCode", {},
             {.font = systemFont(inputFontSize), .textColor = loginTheme().verifyCodeBtnTextColor}, std::move(send)),
      m_countdown(Countdown::forCode(set), [this] { refresh(); })
{
    setDisabledLook({.font = look().font, .textColor = loginTheme().verifyCodeBtnDisableTextColor});
    setContentsMargins(16, 0, 0, 0);
    setFixedHeight(kEditHeight);
    refresh();
}

void SendCodeButton::setAllowed(bool isAllowed)
{
    m_isAllowed = isAllowed;
    refresh();
}

void SendCodeButton::refresh()
{
    const bool isCounting = m_countdown.isRunning();
    setText(isCounting ? QString::number(m_countdown.seconds()) + 's' : loginText("key_login_getcode"));
    setEnabled(m_isAllowed && !isCounting);
}

LoginField::LoginField(QWidget* parent, const QString& name, const QString& placeholder)
    : QWidget(parent), m_edit(new TextField(this, name, placeholder)),
      m_line(makeHairline(this, Qt::Horizontal, inputDividerColor)), m_row(makeRow(nullptr))
{
    m_edit->setFont(systemFont(inputFontSize));
    m_edit->setFixedHeight(kEditHeight);
    m_edit->setColors(Qt::black, kPlaceholderColor);
    m_edit->setTintColor(kTintColor);
    m_row->addWidget(m_edit, 1);

    QVBoxLayout* column = makeColumn(this, 0, {rowHorizontalInset, 0, rowHorizontalInset, 0});
    column->addStretch();
    column->addLayout(m_row);
    column->addSpacing(inputDividerTopInset - (kEditHeight - kTextHeight) / 2);
    column->addWidget(m_line);
    setFixedHeight(loginRowHeight);
}

void LoginField::setPlaceholder(const QString& placeholder)
{
    m_edit->setPlaceholderText(placeholder);
    m_edit->setAccessibleName(placeholder);
}

void LoginField::onChange(Action action)
{
    connect(m_edit, &QLineEdit::textChanged, this, std::move(action));
}

Button* LoginField::addIconButton(const QString& suffix, const QImage& image, const QString& label, Action onTap)
{
    auto* button = new Button(this, m_edit->objectName() + suffix, {}, {.image = image}, std::move(onTap));
    button->setAccessibleName(label);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    button->setFixedSize(kIconButtonWidth, kEditHeight);
    m_row->addWidget(button);
    return button;
}

void LoginField::addClearButton(bool onlyWhileEditing)
{
    Button* button = addIconButton("Clear", loginBundleImage("clearIcon"), platformText("clear"), [this] {
        const QScopedValueRollback clearing(m_isBeingCleared, true);
        m_edit->selectAll();
        m_edit->del();
        m_edit->setFocus();
    });
    const auto refresh = [=, this] {
        button->setVisible(!text().isEmpty() && (!onlyWhileEditing || m_edit->hasFocus()));
    };
    connect(m_edit, &QLineEdit::textChanged, button, refresh);
    connect(m_edit, &TextField::focusChanged, button, refresh);
    refresh();
}

void LoginField::addEyeButton()
{
    m_edit->setEchoMode(QLineEdit::Password);
    Button* eye = addIconButton("Eye", passwordHiddenIcon(), loginText("key_login_showPassword"), {});
    eye->setSelectedLook({.image = passwordVisibleIcon()});
    eye->onTap([this, eye] {
        eye->setSelected(!eye->isSelected());
        m_edit->setEchoMode(eye->isSelected() ? QLineEdit::Normal : QLineEdit::Password);
        m_edit->setFocus();
    });
}

Button* LoginField::addCallingCodeButton(Action onTap)
{
    const ButtonLook look{.image = selectUpArrowImage(),
                          .font = systemFont(inputFontSize, QFont::Medium),
                          .textColor = loginTheme().countryPhoneCodeBtnTitleColor};
    auto* button = new Button(this, "callingCode", '+' + shownCallingCode(), look, std::move(onTap));
    button->setAccessibleDescription(loginText("key_SMS_SelectCountryArea"));
    placeImageRightOfTitle(*button, 6);
    button->setContentsMargins(0, 0, 30, 0);
    button->setFixedHeight(kEditHeight);
    m_row->insertWidget(0, button);
    return button;
}

SendCodeButton* LoginField::addSendButton(ScreenSet set, Action send)
{
    setMaxInputLength(*m_edit, kCodeLength);
    m_edit->setInputMethodHints(Qt::ImhDigitsOnly);
    auto* button = new SendCodeButton(this, set, std::move(send));
    m_row->addWidget(button);
    return button;
}

void LoginField::addErrorLabel()
{
    m_error = named(new Label(this, {}, systemFont(12), kErrorColor), m_edit->objectName() + "Error");
    m_error->setFixedHeight(kErrorHeight);
    layout()->addWidget(m_error);
}

void LoginField::showError(const QString& text, const QColor& lineColor)
{
    m_line->setBackground(lineColor);
    if (m_error)
        m_error->setText(text);
}

void LoginField::clearError()
{
    showError({}, inputDividerColor);
}

QImage passwordHiddenIcon()
{
    static const QImage icon = eyeIcon("viewNot");
    return icon;
}

QImage passwordVisibleIcon()
{
    static const QImage icon = eyeIcon("viewCode");
    return icon;
}

QString overseasAccountPlaceholder()
{
    if (!QFShareLibUIMaker::shared().overseasPhoneLoginEnable)
        return loginText("key_login_email");
    const QStringList kinds = loginText("key_login_phoneAndEmail").split('/');
    return kinds.last() + '/' + kinds.first();
}

void enableWhileFilled(Button* button, const QList<LoginField*>& fields)
{
    const auto refresh = [=] {
        button->setEnabled(std::ranges::none_of(fields, &QString::isEmpty, &LoginField::text));
    };
    for (const LoginField* field : fields)
        QObject::connect(field->edit(), &QLineEdit::textChanged, button, refresh);
    refresh();
}

void explainWhenDisabled(Button* button, Action explain)
{
    new DisabledTaps(button, std::move(explain));
}

void chainReturnKey(const QList<LoginField*>& fields, Button* button)
{
    for (qsizetype i = 0; i + 1 < fields.size(); ++i)
        QObject::connect(fields[i]->edit(), &QLineEdit::returnPressed, fields[i + 1]->edit(),
                         qOverload<>(&QWidget::setFocus));
    QObject::connect(fields.last()->edit(), &QLineEdit::returnPressed, button, &Button::click);
}
