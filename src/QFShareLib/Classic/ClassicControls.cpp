/*
 * Builds the small widgets that the classic login screens share: the bar item, the outlined
 * button, the country row and the strip of social logins. They hold no login logic. Taps go out
 * through the callbacks given to them, except in the country row, which opens the picker itself
 * and takes its text from the selected code of QFLoginManagerCenter.
 */
#include "QFShareLib/Classic/ClassicControls.h"

#include "Platform/Core/Strings.h"
#include "QFCommonTools/QFCommonTools.h"
#include "QFShareLib/Classic/QFCountryCodesVC.h"
#include "QFShareLib/Configuration.h"
#include "QFShareLib/Fields/LoginControls.h"
#include "QFShareLib/Kit/LoginHelpers.h"
#include "QFShareLib/Kit/LoginMetrics.h"
#include "QFShareLib/Login/QFLoginManagerCenter.h"

namespace {

constexpr int kBarItemWidth = 80;
constexpr int kCountryRowHeight = 50;

QString socialCaseName(QFLoginType type)
{
    using enum QFLoginType;
    // Used for the log alone. A type that is not listed gives an empty string, so its log line
    // ends after the prefix.
    static const QMap<QFLoginType, QString> names{{WeChat, "WeChat"},     {DingTalk, "DingTalk"}, {QQ, "QQ"},
                                                  {facebook, "facebook"}, {google, "google"},     {twitter, "twitter"},
                                                  {appleId, "appleId"}};
    return names.value(type);
}

} // namespace

XXButton::XXButton(QWidget* parent, Role role, Action onTap)
    : Button(parent, role == Role::back ? "loginBack" : "loginClose", {}, {}, std::move(onTap))
{
    const bool isBack = role == Role::back;
    setImage(isBack ? imageNamed("userCenterClose", {10, 16}) : imageNamed("syClose", {13, 13}));
    setAccessibleName(isBack ? platformText("back") : platformText("close"));
    // Each picture is drawn towards its own side of the bar, while the button keeps the full width
    // of 80. The margins hold the picture 12 from the left edge for back and 14 from the right
    // edge for close.
    setAlignment((isBack ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    setContentsMargins(12, 0, 14, 0);
    setFixedSize(kBarItemWidth, NavigationBar::contentHeight());
}

Button* makeOutlinedButton(QWidget* parent, const QString& name, const QString& title, Action onTap)
{
    const ButtonLook look{.font = systemFont(16 * loginLayoutScale(), QFont::Medium),
                          .textColor = 0x666666,
                          .backdrop = {{}, loginCornerRadius, QColor(0xCCCCCC), 1}};
    auto* button = new Button(parent, name, title, look, std::move(onTap));
    button->setFixedHeight(loginButtonHeight);
    return button;
}

CountryRow::CountryRow(QWidget* parent, const QFont& font, const QColor& color, const QImage& arrow)
    : QWidget(parent), m_button(new Button(this, "country", {}, {.image = arrow, .font = font, .textColor = color}))
{
    // The picker's argument is ignored. The row reads the selected code again instead, so its text
    // cannot differ from what the login manager holds.
    m_button->onTap([this] { QFCountryCodesVC::show(true, guarded(this, [this](const auto&) { refresh(); })); });
    m_button->setAccessibleDescription(loginText("key_SMS_SelectCountryArea"));
    m_button->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_button->setFixedHeight(kCountryRowHeight);
    placeImageRightOfTitle(*m_button, 6);

    QVBoxLayout* column = makeColumn(this, 0, {rowHorizontalInset, 0, rowHorizontalInset, 0});
    column->addWidget(m_button);
    column->addWidget(makeHairline(this, Qt::Horizontal, inputDividerColor));
    // Takes up what loginRowHeight leaves below the button and the line. Without it the layout
    // could spread the spare height between them and move the line away from the text.
    column->addStretch();
    setFixedHeight(loginRowHeight);
    // The button was made without a title, so the current country is filled in here once before
    // any pick.
    refresh();
}

void CountryRow::refresh()
{
    const auto& country = QFLoginManagerCenter::shared().selectedCode;
    // No selected country and a country without a name both show as an empty text.
    m_button->setText(country ? country->countryName.value_or("") : "");
}

QFThirdPartyLoginView::QFThirdPartyLoginView(QWidget* parent, bool isHiddenToristLogin,
                                             const std::function<void(QFLoginType)>& didSelect)
    : QWidget(parent)
{
    QWidget* caption = makeSocialCaption(this);
    // The lambda keeps its own copy of didSelect. The parameter is a reference, which need not
    // outlive the constructor, while taps come later.
    auto* icons = new QFThirdPartyLoginPane(this, [didSelect](QFLoginType type) {
        QFCommonTools::logI("第三方登录 点击 " + socialCaseName(type));
        notify(didSelect, type);
    });
    Button* guestLink = makeGuestLink(
        this, [didSelect] { notify(didSelect, QFLoginType::tourist); }, 16);

    QVBoxLayout* column = makeColumn(this, 20);
    column->addWidget(caption);
    column->addWidget(icons);
    column->addWidget(guestLink, 0, Qt::AlignHCenter);
    column->addStretch();
    // The caption keeps its space when hidden, so the icons stand at the same height with or
    // without it. The guest link may give up its space, as nothing but the stretch follows it.
    if (QFCommonTools::isCN())
        hideKeepingSpace(caption);
    guestLink->setHidden(isHiddenToristLogin);
}
