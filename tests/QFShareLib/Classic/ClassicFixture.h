#pragma once

#include "Platform/Core/Reachability.h"
#include "QFShareLib/Classic/ClassicScreens.h"
#include "QFShareLib/Kit/LoginHelpers.h"
#include "support/Login/LoginFixture.h"

class ClassicFixture : public LoginFixture {
protected:
    static constexpr Duration kEndingPause = 300ms;
    static inline const QString kNumber = "13800138000";

    ClassicFixture() { installClassicLoginScreens(); }

    /// As the app does for a user who last logged in that way.
    void openLogin(const QString& lastType, const QString& account = {})
    {
        launch();
        QFShareLib::loginWithLastType(lastType, account, {}, nullptr);
    }

    /// Clicks, and waits for the replies while the clock stands still.
    void tap(const QString& name)
    {
        phone.click(name);
        settle();
    }

    void submit(const QString& account, const QString& password)
    {
        phone.type("account", account);
        phone.type("password", password);
        tap("submit");
    }

    /// The text notice that shows, or nothing.
    QString notice()
    {
        const QWidget* window = phone.find("textNotice");
        return window ? window->findChild<Label*>()->text() : QString();
    }

    static QString unknownError() { return loginText("key_alert_foundUnkownError", -231); }
    bool isClosed() { return phone.top() == phone.window().rootScreen(); }

    static void setOnline(bool isOnline)
    {
        using enum Reachability::Status;
        Reachability::shared().simulate(isOnline ? wifi : notReachable);
    }
};
