/*
 * Takes the app's settings for the social platforms and the themes of the login screens. Each
 * operation builds a fresh object with its defaults, lets the app's filler change it, and installs
 * the result in place of the former one. Platform settings go to the platform's manager, themes
 * into QFShareLibUI. Nothing is merged, so a second call starts again from the defaults.
 */
#include "QFShareLib/Configuration.h"

#include "Platform/Core/Settings.h"
#include "QFShareLib/Kit/LoginHelpers.h"
#include "QFShareLib/Login/MainlandManagers.h"
#include "QFShareLib/Login/OverseasManagers.h"
#include "QFShareLib/Login/QFLoginForSyCenter.h"

namespace {

// An empty filler leaves the defaults as they are.
template <typename Maker>
Maker filledBy(const Filler<Maker>& fill)
{
    Maker maker;
    notify(fill, maker);
    return maker;
}

// A new object is shared out each time, so whoever still holds the former settings keeps them
// unchanged.
template <typename Manager, typename Maker>
void configure(const Filler<Maker>& fill)
{
    Manager::shared().configMaker = std::make_shared<Maker>(filledBy(fill));
}

// The query is appended to whatever text comes back, so a configured page must not carry a query
// of its own.
QString defaultPage(const QString& setting, const QString& key)
{
    return Settings::text(setting, loginText(key)) + "?isapp=1";
}

} // namespace

QFShareLibConfigMaker& QFShareLibConfigMaker::shared()
{
    static QFShareLibConfigMaker maker;
    return maker;
}

// The pages are read once, when shared() is first called. A setting changed later does not reach
// them, but the app may assign both members.
QFShareLibConfigMaker::QFShareLibConfigMaker()
    : termsURL(defaultPage("pages/terms_overseas", "key_url_terms")),
      privacyURL(defaultPage("pages/privacy_overseas", "key_url_privacy"))
{
}

void QFShareLibConfigMaker::weChatConfig(const Filler<QFWeChatConfigMaker>& fill)
{
    configure<QFWeChatLoginManager>(fill);
}

void QFShareLibConfigMaker::dtConfig(const Filler<QFDTConfigMaker>& fill)
{
    configure<QFDTLoginManager>(fill);
}

void QFShareLibConfigMaker::facebookConfig(const Filler<QFFacebookConfigMaker>& fill)
{
    configure<QFFacebookLoginManager>(fill);
}

void QFShareLibConfigMaker::googleConfig(const Filler<QFGoogleConfigMaker>& fill)
{
    configure<QFGoogleLoginManager>(fill);
}

void QFShareLibConfigMaker::twitterConfig(const Filler<QFTwitterConfigMaker>& fill)
{
    configure<QFTwitterLoginManager>(fill);
}

void QFShareLibConfigMaker::syConfig(const Filler<QFSYConfigMaker>& fill)
{
    // Handed over through installSettings() rather than by setting configMaker, as configure()
    // does for the other platforms.
    QFLoginForSyCenter::shared().installSettings(std::make_shared<QFSYConfigMaker>(filledBy(fill)));
}

void QFShareLibConfigMaker::qqConfig(const Filler<QFQQConfigMaker>& fill)
{
    configure<QFQQLoginManager>(fill);
}

// Runs before the filler, which therefore finds the bundle's images in place and need set just
// those it replaces.
QFCustomUIMaker::QFCustomUIMaker()
    : privacyTipsCheckBoxImage(loginBundleImage("checkBox")),
      privacyTipsUnCheckBoxImage(loginBundleImage("unCheckBox")),
      switchPhoneNormalIcon(loginBundleImage("phonenormal")), switchEmailNormalIcon(loginBundleImage("emailnormal")),
      switchPhoneHoverIcon(loginBundleImage("phonehover")), switchEmailHoverIcon(loginBundleImage("emailhover"))
{
}

// Assigns into the one shared theme, so a reference from loginTheme() stays valid and shows the
// new values.
void QFCustomUIMaker::install(const Filler<QFCustomUIMaker>& fill)
{
    QFShareLibUI::shared().customUIMaker = filledBy(fill);
}

// A loginImageName from an earlier call is lost unless this filler sets it again.
void QFUISyMaker::install(const Filler<QFUISyMaker>& fill)
{
    QFShareLibUI::shared().syUIMaker = filledBy(fill);
}

QFShareLibUI& QFShareLibUI::shared()
{
    static QFShareLibUI themes;
    return themes;
}

QFShareLibUIMaker& QFShareLibUIMaker::shared()
{
    static QFShareLibUIMaker maker;
    return maker;
}

// Scaled on the first call and kept; the returned copies share its pixels.
QImage selectUpArrowImage()
{
    static const QImage arrow = scaledTo(loginBundleImage("selectUpArrow"), {10, 6}, ScaleMode::aspectFit, 2);
    return arrow;
}
