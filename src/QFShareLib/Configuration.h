#pragma once

#include <QColor>
#include <QImage>

#include <functional>
#include <optional>

/// Fills in a new object. It may be empty.
template <typename Maker>
using Filler = std::function<void(Maker&)>;

/// What the app is known as at one social platform.
struct QFBaseConfigMaker {
    virtual ~QFBaseConfigMaker() = default;

    QString appID;
    /// The product's account name at the login service.
    std::optional<QString> accountID;
};

struct QFWeChatConfigMaker : QFBaseConfigMaker {
    QString appUniversalLink;
};
/// DingTalk.
struct QFDTConfigMaker : QFBaseConfigMaker {
    QString appDescription;
};
struct QFQQConfigMaker : QFBaseConfigMaker {
    QString appUniversalLink;
};
struct QFTwitterConfigMaker : QFBaseConfigMaker {
    QString appSecret;
};
struct QFFacebookConfigMaker : QFBaseConfigMaker {};
struct QFGoogleConfigMaker : QFBaseConfigMaker {};
/// The one-click carrier login.
struct QFSYConfigMaker : QFBaseConfigMaker {};

/// The component's settings. Each operation gives a platform's manager new ones; a platform without any is not offered.
class QFShareLibConfigMaker {
public:
    static QFShareLibConfigMaker& shared();

    QString termsURL;
    QString privacyURL;

    void weChatConfig(const Filler<QFWeChatConfigMaker>& fill = {});
    void dtConfig(const Filler<QFDTConfigMaker>& fill = {});
    void facebookConfig(const Filler<QFFacebookConfigMaker>& fill = {});
    void googleConfig(const Filler<QFGoogleConfigMaker>& fill = {});
    void twitterConfig(const Filler<QFTwitterConfigMaker>& fill = {});
    void syConfig(const Filler<QFSYConfigMaker>& fill = {});
    void qqConfig(const Filler<QFQQConfigMaker>& fill = {});

private:
    QFShareLibConfigMaker();
};

/// The theme of the account screens. Screens read it as they are built.
struct QFCustomUIMaker {
    static constexpr QColor kBlue{0x47, 0x86, 0xFF};

    QFCustomUIMaker();
    /// Replaces the whole theme: what `fill` does not set is back at its default.
    static void install(const Filler<QFCustomUIMaker>& fill = {});

    QColor normalLoginButtonBackgroundColor = kBlue;
    QColor disableLoginButtonBackgroundColor{0x47, 0x86, 0xFF, 0x99};
    QColor privacyTipsLabelTextColor = Qt::white;
    QColor privacyTipsBackgroundColor = QColor::fromRgbF(0.28F, 0.53F, 1);
    QImage privacyTipsCheckBoxImage;
    QImage privacyTipsUnCheckBoxImage;
    QColor verifyCodeBtnTextColor = kBlue;
    QColor verifyCodeBtnDisableTextColor{0xCCCCCC};
    QColor termsUrlNormalColor{0x999999};
    QColor termsUrlTintColor = kBlue;
    QColor countryPhoneCodeBtnTitleColor{0x979797};
    QColor pageTitleColor{0x222222};
    QColor switchBtnTitleColor{0x666666};
    QImage switchPhoneNormalIcon;
    QImage switchEmailNormalIcon;
    QImage switchPhoneHoverIcon;
    QImage switchEmailHoverIcon;
};

/// The theme of the one-click carrier page.
struct QFUISyMaker {
    static void install(const Filler<QFUISyMaker>& fill = {});

    QColor phoneNumberColor{0x333333};
    /// Despite its name, the login button's background.
    QColor loginBtnTextColor = QFCustomUIMaker::kBlue;
    /// The app's picture at the top of the page.
    std::optional<QString> loginImageName;
};

struct QFShareLibUI {
    static QFShareLibUI& shared();

    QFUISyMaker syUIMaker;
    QFCustomUIMaker customUIMaker;
};

/// The look that the app has given the login screens.
inline const QFCustomUIMaker& loginTheme()
{
    return QFShareLibUI::shared().customUIMaker;
}

/// What the login screens offer, and the way to their themes.
struct QFShareLibUIMaker {
    static QFShareLibUIMaker& shared();

    bool emailLoginEnable = true;
    /// Whether a phone number is an account outside the mainland too.
    bool overseasPhoneLoginEnable = true;
    /// Whether a social login without phone number or e-mail address leads to the binding screen.
    bool hasBindingPhoneOrEmail = false;
    /// Whether the guest suggestion makes the user wait.
    bool isTouristTimeCountDown = true;

    void syUIConfig(const Filler<QFUISyMaker>& fill = {}) { QFUISyMaker::install(fill); }
    void customUIConfig(const Filler<QFCustomUIMaker>& fill = {}) { QFCustomUIMaker::install(fill); }
};

/// The arrow on the classic screens' country-code button.
QImage selectUpArrowImage();
