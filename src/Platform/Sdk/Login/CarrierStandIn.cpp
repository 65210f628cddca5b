/*
 * Shows a login page laid out from the caller's configuration and hands out a token for the phone
 * number in the settings. openPage checks that the number can be known, wraps a CarrierPage in a
 * navigation controller and presents it. Two completions are in play: didOpen is posted at once
 * with the result of opening, while didAnswer travels into the page and is called from there. The
 * page gets its own copy of the delegate, so setDelegate has to come before openPage.
 */
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/Reachability.h"
#include "Platform/Core/Settings.h"
#include "Platform/Core/Strings.h"
#include "Platform/Sdk/Login/CarrierSdk.h"
#include "Platform/Sdk/Login/StandIn.h"
#include "Platform/UI/BrowserSheet.h"
#include "Platform/UI/Modal.h"
#include "Platform/UI/Navigation.h"

namespace {

constexpr int kNoAppId = 1016;
constexpr int kNoCarrier = 1023;
constexpr int kSloganGap = 4;

QString phoneNumber()
{
    return Settings::text("device/phone_number", "13800138000");
}

// Only the presence of a SIM country counts, not which one it is, and the network must be up as
// well.
bool canReachCarrier()
{
    return DeviceProfile::simCountry() && Reachability::shared().isReachable();
}

class CarrierPage : public Screen {
public:
    CarrierPage(CarrierPageConfig config, CarrierSdk::Delegate delegate, QString termsName,
                CarrierSdk::Completion didAnswer)
        : m_config(std::move(config)), m_delegate(std::move(delegate)), m_termsName(std::move(termsName)),
          m_didAnswer(std::move(didAnswer))
    {
        setObjectName("carrierPage");
        setNavigationBarHidden(m_config.isNavigationBarHidden);
    }

    // Leaving counts as an answer, so the caller hears of it through didAnswer.
    void goBack() override { end({CarrierSdk::kUserLeft, "The user left the page"}); }

protected:
    // The frames are computed once, from the size the screen has now, and this class does not lay
    // them out again. The agreement comes before the login button because that button's action
    // reads the check box.
    void viewDidLoad() override
    {
        auto* area = new View(this);
        area->setGeometry(rect());
        // This puts the caller's area beneath any child the screen already has; the parts added
        // afterwards lie above it.
        area->lower();
        notify(m_config.buildCustomArea, *area);
        addBackButton();
        addIdentity();
        addAgreement();
        addLoginButton();
    }

    void viewWillAppear() override { notify(m_delegate.pageWillAppear, *this); }

private:
    // Shifts the whole screen by the offset and centres the size in it. On a screen of 390 by 844,
    // the logo's offset of -220 puts its centre at (195, 202), so its frame of 100 by 100 starts
    // at (145, 152).
    QRect centered(const QPointF& offset, const QSizeF& size) const
    {
        return contentRect(size, QRectF(rect()).translated(offset), ContentMode::center).toRect();
    }

    void addBackButton()
    {
        NavigationBar& bar = navigationBar();
        Button* back = bar.makeImageItem("carrierClose", "platform_close", platformText("close"), [this] { goBack(); });
        if (!m_config.backButtonImage.isNull())
            back->setImage(m_config.backButtonImage);
        m_config.isBackButtonOnTheRight ? bar.setRightItems({back}) : bar.setLeftItem(back);
        bar.setHairlineColor(Qt::transparent);
    }

    void addIdentity()
    {
        const CarrierPageLayout& layout = m_config.layout;
        (new ImageView(this, m_config.logoImage))->setGeometry(centered(layout.logoCenter, layout.logoSize));

        // The middle four digits are hidden: 13800138000 shows as 138****8000.
        auto* number = new Label(this, phoneNumber().replace(3, 4, "****"), m_config.phoneNumberFont,
                                 m_config.phoneNumberColor, Qt::AlignCenter);
        number->setGeometry(centered(layout.phoneNumberCenter, QSize(width(), layout.phoneNumberHeight)));

        auto* slogan = new Label(this, platformText("stand_in_carrier"), systemFont(12), Qt::gray, Qt::AlignCenter);
        // A set bottom is negative and counts from the lower edge: -100 on a height of 844 gives a
        // top of 844 - 100 - 16 = 728. Otherwise the slogan follows the number, whose frame must
        // already be set.
        const int top = layout.sloganBottom ? height() + qRound(*layout.sloganBottom) - layout.sloganHeight
                                            : number->geometry().bottom() + kSloganGap;
        slogan->setGeometry(0, top, width(), layout.sloganHeight);
    }

    // The texts are escaped because the label reads them as HTML. The link targets are plain words
    // rather than addresses, and openLink turns them into a page or an alert.
    QString statementHtml() const
    {
        const CarrierPageConfig::Statement& statement = m_config.statement;
        const auto link = [&](const QString& target, const QString& name) {
            // Word joiners keep a name on one line, so that no line holds just the tail of one.
            QString joined = name.trimmed();
            // Going backwards keeps the positions still to come unchanged: in ABC a joiner goes in
            // before C, then before B. None is put before a low surrogate, which would split a
            // character in two.
            for (qsizetype at = joined.size() - 1; at > 0; --at)
                if (!joined.at(at).isLowSurrogate())
                    joined.insert(at, QChar(0x2060));
            // The outer spaces were trimmed so that no joiner touches them. One is put back at
            // each end that had any, and a line can still break there.
            if (name.startsWith(' '))
                joined.prepend(' ');
            if (name.endsWith(' '))
                joined.append(' ');
            // All three values are filled in by one call, so a percent sign with a digit in a name
            // is not taken for a placeholder.
            return QString(R"(<a href="%1" style="color: %2; text-decoration: none">%3</a>)")
                .arg(target, statement.linkColor.name(), joined.toHtmlEscaped());
        };
        return statement.firstText.toHtmlEscaped() + link("first", statement.firstLink.name) +
               statement.secondText.toHtmlEscaped() + link("second", statement.secondLink.name) +
               statement.thirdText.toHtmlEscaped() + link("carrier", m_termsName) + statement.lastText.toHtmlEscaped();
    }

    void addAgreement()
    {
        const CarrierPageLayout& layout = m_config.layout;
        auto* text = new Label(this, {}, m_config.statement.font, m_config.statement.textColor);
        text->setObjectName("carrierStatement");
        text->setTextFormat(Qt::RichText);
        text->setWordWrap(true);
        text->setText(statementHtml());
        connect(text, &QLabel::linkActivated, this, &CarrierPage::openLink);
        // The right edge is negative: with a width of 390, 390 - 22 - 42 leaves 326 for the text.
        const int room = width() + layout.statementRight - layout.statementLeft;
        const int needed = text->heightForWidth(room);
        // The lower edge is fixed and the text grows upwards. On a height of 844, a text 48 high
        // starts at 844 - 60 - 48 = 736. Its height depends on the font, wrapping and text, so
        // these have to be set before it is measured.
        text->setGeometry(layout.statementLeft, height() + qRound(layout.statementBottom) - needed, room, needed);

        const CarrierPageConfig::CheckBox& box = m_config.checkBox;
        m_checkBox = new Button(this, "carrierCheckBox", {}, {.image = box.untickedImage}, [this] {
            m_checkBox->setSelected(!m_checkBox->isSelected());
            notify(m_delegate.didAct, CarrierSdk::PageAction::checkBox, m_checkBox->isSelected());
        });
        m_checkBox->setAccessibleName(m_config.statement.firstText);
        m_checkBox->setSelectedLook({.image = box.tickedImage});
        m_checkBox->setContentsMargins(box.imageInsets);
        // The box ends where the text begins: 42 - 30 puts it at 12. A text 48 high leaves 12
        // above a box of 24, before the offset is added.
        m_checkBox->setGeometry(
            {{text->x() - box.size.width(), text->y() + (needed - box.size.height()) / 2 + box.verticalOffset},
             box.size});
    }

    void addLoginButton()
    {
        const CarrierPageLayout& layout = m_config.layout;
        // The frame starts at full width and its edges then move inwards: 16 and -16 make it 358
        // wide on a screen of 390.
        QRect frame = centered(QPoint(0, layout.loginButtonCenterY), QSize(width(), layout.loginButtonHeight));
        frame.adjust(layout.loginButtonLeft, 0, layout.loginButtonRight, 0);
        ButtonLook look = m_config.loginButtonLook;
        // A plain colour has no texture image and is left as it is.
        if (QImage image = look.backdrop.fill.textureImage(); !image.isNull()) {
            // The scaled size counts pixels, so a ratio of 1 makes them match the frame's points
            // and the picture covers the button once.
            image.setDevicePixelRatio(1);
            look.backdrop.fill = image.scaled(frame.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        (new Button(this, "carrierLogin", m_config.loginButtonText, look, [this] { confirm(); }))->setGeometry(frame);
    }

    void openLink(const QString& target)
    {
        if (target != "carrier")
            return presentBrowserSheet(
                *this, (target == "first" ? m_config.statement.firstLink : m_config.statement.secondLink).url);
        auto alert = std::make_unique<Alert>(m_termsName, platformText("stand_in_carrier_terms"));
        alert->addAction({platformText("ok")});
        present(std::move(alert));
    }

    // The tap is reported even when the box is unticked, so the caller can show a tip of its own.
    // An unreachable carrier is reported without closing the page or giving up the completion, so
    // the user can try again and didAnswer can be called more than once.
    void confirm()
    {
        notify(m_delegate.didAct, CarrierSdk::PageAction::loginButton, m_checkBox->isSelected());
        if (!m_checkBox->isSelected())
            return;
        if (!canReachCarrier())
            return notify(m_didAnswer, CarrierSdk::Outcome{.code = kNoCarrier, .error = "The carrier is out of reach"});
        end({.message = "The number is confirmed",
             .data = QJsonObject{{"token", StandIn::credential("carrier", phoneNumber())}}});
    }

    void end(const CarrierSdk::Outcome& outcome)
    {
        dismiss();
        // The completion is taken out before it is called, so a further attempt to leave while the
        // page closes does not report a second outcome.
        notify(std::exchange(m_didAnswer, {}), outcome);
    }

    const CarrierPageConfig m_config;
    const CarrierSdk::Delegate m_delegate;
    const QString m_termsName;
    CarrierSdk::Completion m_didAnswer;
    Button* m_checkBox = nullptr;
};

class CarrierStandIn : public CarrierSdk {
public:
    void clearPrefetch() override { m_hasPrefetched = false; }
    void setAllowsCachedPrefetch(bool isAllowed) override { m_allowsCachedPrefetch = isAllowed; }
    QString operatorType() const override { return Settings::choice("device/carrier", {"CMCC", "CUCC", "CTCC"}); }
    void setDelegate(Delegate delegate) override { m_delegate = std::move(delegate); }
    // A page that has gone leaves a null pointer, which a null screen would equal without the
    // first test. The match is with the navigation controller, not with the CarrierPage inside it.
    bool isAuthorizationPage(const Screen* screen) const override { return screen && screen == m_page; }

    void initialize(const QString& appId, Completion completion) override
    {
        complete(completion, appId.isEmpty() ? Outcome{.code = kNoAppId, .error = "The app id is empty"} : Outcome());
    }

    void prefetchPhoneNumber(Completion completion) override
    {
        // A failed attempt also discards the success of an earlier one.
        m_hasPrefetched = canReachCarrier();
        complete(completion, m_hasPrefetched ? Outcome() : Outcome{.code = kNoCarrier, .error = "There is no carrier"});
    }

    void openPage(const CarrierPageConfig& config, Completion didOpen, Completion didAnswer) override
    {
        // An allowed prefetch lets the page open without a network, but confirm still needs the
        // carrier to be in reach.
        const bool knowsNumber = canReachCarrier() || (m_hasPrefetched && m_allowsCachedPrefetch);
        // The presenter may have been destroyed since the configuration was made. On this path
        // didAnswer is not called, so the caller has to act on didOpen.
        if (!knowsNumber || !config.presenter)
            return complete(didOpen, {.code = kPageNotOpened, .error = "The page cannot be opened"});
        m_page = config.presenter->present(std::make_unique<NavigationController>(
            std::make_unique<CarrierPage>(config, m_delegate, carrierTermsName(operatorType()), didAnswer)));
        complete(didOpen, {.message = "The page is open"});
    }

    void closePage() override
    {
        // The pointer clears itself when the screen is destroyed, so closing after the user has
        // left does nothing.
        if (m_page)
            m_page->dismiss();
    }

private:
    static void complete(const Completion& completion, const Outcome& outcome)
    {
        // Posting keeps a completion from running inside the call that was given it. Both values
        // are copied because the outcome is often a temporary.
        postToMain([=] { notify(completion, outcome); });
    }

    Delegate m_delegate;
    QPointer<Screen> m_page;
    bool m_hasPrefetched = false;
    bool m_allowsCachedPrefetch = false;
};

} // namespace

std::unique_ptr<CarrierSdk> CarrierSdk::makeStandIn()
{
    return std::make_unique<CarrierStandIn>();
}

QString carrierTermsName(const QString& operatorType)
{
    // The page uses the name both as a link's text and as an alert's title, so a new operator type
    // needs an entry here.
    static const QHash<QString, QString> names = {
        {"CUCC", "中国联通服务与隐私协议条款"}, {"CTCC", "天翼账号服务与协议"}, {"CMCC", "中国移动认证服务条款"}};
    return names.value(operatorType);
}
