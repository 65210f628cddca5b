#pragma once

#include "QFShareLib/Login/QFLoginManagerCenter.h"
#include "QFShareLib/QFShareLib.h"
#include "support/Phone.h"
#include "support/Tools/ToolsFixture.h"

/// The login component on the local service, without the app around it. A test first describes the device, then calls
/// `launch`. The device is in the United States, in English, without a SIM or social apps, unless it is told otherwise.
class LoginFixture : public ToolsFixture {
protected:
    struct LoginResult {
        bool isSuccess = false;
        std::optional<QFUserContent> content;
    };

    ~LoginFixture() override;
    void SetUp() override {}

    static void beInMainland(const QString& locale = "zh-Hans-CN");
    /// A mainland one, which offers the one-click login for 13800138000.
    static void insertSim();
    static void installSocialApps();

    /// Sets the libraries up, shows an empty root screen, configures the platforms (by default all) and waits for the
    /// country codes. The requests up to then are forgotten.
    void launch(const Filler<QFShareLibConfigMaker>& configure = configureAllPlatforms);
    static void configureAllPlatforms(QFShareLibConfigMaker& maker);

    static QFLoginManagerCenter& hub() { return QFLoginManagerCenter::shared(); }
    /// What "kUserLoginType" holds.
    static std::optional<QString> lastLoginType();

    /// Makes an account at the service for a phone number or an e-mail address, and returns its id.
    qint64 addAccount(const QString& address, const QString& password = {});
    /// The verification code that the service has sent there, once the requests under way have been answered.
    QString sentCode(const QString& address);
    /// The body of the last such request, without the three parameters that all of them carry.
    QJsonObject sentBody(const QString& pattern = "login$") const;

    /// Answer the sheet of a social stand-in, and wait for what follows from that.
    void allowStandIn() { answerStandIn("alertAction0"); }
    void failStandIn() { answerStandIn("alertAction1"); }
    void cancelStandIn() { answerStandIn("alertAction2"); }

    /// Clicks those words in the `LinkTextView` of that name.
    void clickLink(const QString& viewName, const QString& text);

    /// Asks for a code, and types what the service has sent.
    void enterCodeFor(const QString& account);
    /// Such requests get this status and nothing else from now on.
    void answerWith(const QString& pattern, int status);

    bool says(const QString& key);
    bool isEnabled(const QString& name) { return phone.find(name)->isEnabled(); }
    QString textOf(const QString& name) { return phone.find(name)->property("text").toString(); }
    /// The login has closed, with one report of success, the usage event's method and the last login type.
    void expectSignedIn(const QString& event, const QString& method, const QString& lastType);

    Phone phone;
    /// What the result callback has heard, in order.
    QList<LoginResult> results;

private:
    void answerStandIn(const QString& button);
};
