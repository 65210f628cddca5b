/*
 * Opens the declarative login screens on top of the login fixture and drives them by widget name,
 * pausing after a tap so that replies arrive before a test checks anything.
 */
#pragma once

#include "QFShareLib/Declarative/DeclarativeScreens.h"
#include "QFShareLib/Declarative/QFHostingController.h"
#include "QFShareLib/Kit/LoginHelpers.h"
#include "support/Login/LoginFixture.h"

class DeclarativeFixture : public LoginFixture {
protected:
    void openLogin(bool needTouristLogin = true)
    {
        // The screens are installed before launch() and showLogin(), so that the login opens with
        // them.
        installDeclarativeLoginScreens();
        launch();
        QFShareLib::showLogin(nullptr, needTouristLogin);
        settle();
    }

    /// Clicks, and waits for the replies and for the short pause of an ending.
    void tap(const QString& name)
    {
        phone.click(name);
        runFor(20ms);
    }

    void submit(const QString& account, const QString& password)
    {
        phone.type("account", account);
        phone.type("password", password);
        tap("submit");
    }

    bool isOpen() { return phone.top<QFHostingController>(); }
};
