#pragma once

#include "Platform/Sdk/Login/CarrierSdk.h"
#include "QFShareLib/Login/QFLoginBaseManager.h"

/// The one-click carrier login. It reports through the entry's result callback, and never closes the page itself.
class QFLoginForSyCenter : public QFLoginBaseManager {
public:
    static QFLoginForSyCenter& shared();

    /// Runs when the user leaves the page for another way to log in, or when the page cannot open.
    Action otherLoginClosure;

    /// Installs the page's settings here and in every manager that shares them.
    void installSettings(const std::shared_ptr<QFBaseConfigMaker>& settings);
    /// That manager holds this page's settings object from now on, as the compact style's page does.
    void shareSettingsWith(QFLoginBaseManager& manager);

    /// Sets the SDK up, and tells the hub whether the page can be offered.
    void registerSDK();
    void showOneClickPage(Screen* presenter, Action otherWays);

    // The steps that the compact style's page shares, along with the `configMaker`.

    static std::optional<QString> tokenOf(const CarrierSdk::Outcome& outcome);
    /// Exchanges the token for the hub's session, with the usage event and the last login type. The compact page
    /// `readsStatus` of each reply itself, and tells a refusal by it: −1 where the reply has none.
    void logIn(const QString& token, ResultClosure completion, bool readsStatus = false) const;
    /// Writes an answer of the page to the log and, unless it has a token, sends the failure event.
    static void report(const CarrierSdk::Outcome& outcome);
    static void logMessage(const CarrierSdk::Outcome& outcome);
    static void whitenNavigationBar(Screen& page);

private:
    void buildOtherWaysArea(View& area);
    void handleAuthPageOpened(const CarrierSdk::Outcome& outcome);
    void handleOneClickResult(const CarrierSdk::Outcome& outcome);

    QList<QFLoginBaseManager*> m_settingsSharers;
};

/// The local time as "yyyy-MM-dd_HH:mm:ss".
QString currentTimeString();
