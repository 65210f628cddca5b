#pragma once

#include "QFShareLib/Account/CountryCodes.h"
#include "QFShareLib/Records/LoginVocabulary.h"
#include "QFShareLib/Records/QFUserContent.h"

#include <QUrl>
#include <QVariantMap>

class Screen;

/// The login hub. It holds the session and the chosen country, starts the platforms' logins, and offers incoming
/// addresses to their SDKs. Main thread only.
class QFLoginManagerCenter {
public:
    static QFLoginManagerCenter& shared();

    std::optional<CountryCodeList> countryCodes;
    std::optional<QFShareCountryCode> selectedCode;
    /// Whether the one-click carrier login can be offered.
    bool isPhoneCard = true;

    std::optional<QFUserContent> userContent() const { return m_userContent; }
    /// Also sets the account API's token.
    void setUserContent(const std::optional<QFUserContent>& content);
    /// Takes the session from a login reply's "data". Without a usable one it changes nothing and returns false.
    bool storeSession(const QJsonObject& reply);

    /// Starts a social login, which stores its session and reports its usage events itself. The other ways are the
    /// screens' own, and do nothing here.
    void login(QFLoginType type, Screen* presenter, std::function<void(bool isSuccess)> completion);

    void registerPlatforms();
    /// Does nothing once a code is selected. The device's region is the first choice.
    void loadCountryCodes();
    /// Selects the first country of that calling code, unless the selected one has it. An empty code changes nothing.
    void selectCallingCode(const QString& code);

    bool handleOpenURLWithSource(const QUrl& url, const std::optional<QString>& sourceApplication,
                                 const QVariant& annotation);
    bool handleOpenURLWithOptions(const QUrl& url, const QVariantMap& options);
    bool handleUserActivity(const QUrl& webpageURL);

private:
    void adoptCountryCodes(const CountryCodeList& codes);

    std::optional<QFUserContent> m_userContent;
};

/// Where the selected region first stands in the hub's list.
std::optional<qsizetype> selectedCountryCodeIndex();
