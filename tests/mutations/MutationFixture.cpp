/*
 * Walks the app by tapping and typing where a control can be reached and passing over the rest, so
 * a journey can go on whatever screen damaged input has led to. Waits and the way home are
 * bounded, so an app that hangs fails the test instead of blocking it.
 */
#include "MutationFixture.h"

#include "Platform/UI/Toast.h"

void MutationFixture::SetUp()
{
    photos.add("older.jpg", subjectPhoto({60, 60}));
    photos.add("newer.jpg", subjectPhoto({60, 80}));
    launchSignedIn();
}

void MutationFixture::relaunch()
{
    PhoneWindow::destroyShared();
    UserCenter::shared() = {};
    launch();
    tryTaps({"agree"});
}

void MutationFixture::restoreAccount()
{
    LocalService::Users users(service());
    UserCenter::shared().saveUser(true, Json::decode<QFUserContent>(users.signIn(1)));
    settle();
}

bool MutationFixture::canClick(const QString& name)
{
    const QWidget* control = phone.find(name);
    // The widget at the control's centre must be the control or lie within it. One that is covered
    // by another view is found, but does not count.
    return control && control->isAncestorOf(phone.window().childAt(phone.centerOf(control)));
}

void MutationFixture::tryTaps(const QStringList& names)
{
    for (const QString& name : names) {
        if (!canClick(name))
            continue;
        tap(name);
        waitOut();
    }
}

void MutationFixture::tryTyping(const QString& name, const QString& text)
{
    if (canClick(name))
        phone.type(name, text);
}

void MutationFixture::waitOut()
{
    for (Duration waited = 0s; showsWait() && !HasFailure(); waited += 500ms) {
        ASSERT_LT(waited, 2min) << "Still waiting at " << phone.texts().join(" | ").toStdString();
        runFor(500ms);
    }
}

void MutationFixture::goHome()
{
    constexpr int kDeepest = 12;
    for (int step = 0; !canClick("home"); ++step) {
        ASSERT_LT(step, kDeepest) << "No way back from " << phone.texts().join(" | ").left(999).toStdString();
        if (canClick("alertAction1"))
            phone.click("alertAction1");
        else
            phone.key(Qt::Key_Escape);
        runFor(100ms);
    }
    tap("home");
    Toast::hideAll();
}
