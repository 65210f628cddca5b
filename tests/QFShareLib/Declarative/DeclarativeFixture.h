#pragma once

#include "QFShareLib/Declarative/DeclarativeScreens.h"
#include "QFShareLib/Declarative/QFHostingController.h"
#include "QFShareLib/Kit/LoginHelpers.h"
#include "support/Login/LoginFixture.h"

class DeclarativeFixture : public LoginFixture {
protected:
    void openLogin(bool needTouristLogin = true)
    {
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

    /// Asks for a code, and types what the service has sent.
    void enterCodeFor(const QString& account)
    {
        phone.type("account", account);
        phone.click("sendCode");
        phone.type("code", sentCode(account));
    }

    void answerWith(const QString& pattern, int status)
    {
        script(pattern, Script::body(R"({"status": )" + QByteArray::number(status) + '}'));
    }

    bool says(const QString& key) { return phone.shows(loginText(key)); }
    bool isOpen() { return phone.top<QFHostingController>(); }
    bool isEnabled(const QString& name) { return phone.find(name)->isEnabled(); }
    QString textOf(const QString& name) { return phone.find(name)->property("text").toString(); }

    /// The login has closed, with one report of success, the usage event's method and the last login type.
    void expectSignedIn(const QString& event, const QString& method, const QString& lastType)
    {
        EXPECT_EQ(phone.top(), phone.window().rootScreen());
        ASSERT_EQ(results.size(), 1);
        EXPECT_TRUE(results[0].isSuccess && results[0].content && results[0].content->api_token);
        ASSERT_FALSE(usageEvents(event).isEmpty());
        EXPECT_EQ(usageEvents(event).last()["method"], method);
        EXPECT_EQ(lastLoginType(), lastType);
    }
};
