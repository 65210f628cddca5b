/*
 * Drives the app as a user would, by tapping, typing and painting on named controls, and after
 * each test searches the logs for secrets. A message handler collects the console output while the
 * fixture lives. TearDown puts it together with the log files and expects none of the values
 * gathered by secrets in them. Among the steps, tapThrough waits for each control before tapping
 * it, and tap lets the app run for half a second afterwards.
 */
#include "support/Journey/JourneyFixture.h"

#include "Platform/Core/Folders.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/UI/View.h"
#include "QFShareLib/Records/LoginVocabulary.h"
#include "support/FakeWebEngine.h"

#include <QDirIterator>

#include <iostream>

namespace {

// Qt calls the message handler on whichever thread logs, so the collected text is guarded.
std::mutex consoleMutex;
QString console;

void recordMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    const std::lock_guard lock(consoleMutex);
    console += message + '\n';
    // The installed handler replaces Qt's own output, so the message is passed on to stderr here.
    std::cerr << message.toStdString() << '\n';
}

/// By where they are: the console, the app's log files and the journals of the SDKs.
QMap<QString, QString> logs()
{
    QMap<QString, QString> logs;
    for (const QString& folder : {QFCommonTools::logDirectoryPath(), Folders::support() + "/Sdk"}) {
        for (QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
            const QString path = files.next();
            logs[path] = readFile(path).valueOr({});
        }
    }
    const std::lock_guard lock(consoleMutex);
    logs["the console"] = console;
    return logs;
}

} // namespace

JourneyFixture::JourneyFixture() : m_earlierHandler(qInstallMessageHandler(recordMessage)) {}

JourneyFixture::~JourneyFixture()
{
    qInstallMessageHandler(m_earlierHandler);
}

void JourneyFixture::TearDown()
{
    const QMap<QString, QString> written = logs();
    // The console is always one entry, so only a second one shows that log files were found and
    // that the search means something.
    EXPECT_GT(written.size(), 1) << "No log was found";
    for (const QString& secret : secrets()) {
        for (const auto& [place, text] : written.asKeyValueRange())
            EXPECT_FALSE(text.contains(secret)) << secret.toStdString() << " is in " << place.toStdString();
    }
}

QSet<QString> JourneyFixture::secrets()
{
    const UserCenter& account = UserCenter::shared();
    QSet<QString> secrets{kPassword, account.apiToken.value_or(""), account.guestToken.value_or("")};
    for (const auto& row : service().database().rows("SELECT value FROM properties WHERE name LIKE 'secret/%'"))
        secrets << row["value"].toString();
    // It only names the app, beside a signature that is made with the cipher's key.
    secrets.remove(Settings::text("app/key"));
    for (const LocalService::Request& request : requests()) {
        // An address would write a token's commas otherwise, so its random part stands for it.
        secrets << request.bearerToken().section(',', -1) << request.header("x-oss-security-token");
        // A guest logs in with the device's hash alone.
        secrets << request.value("device_hash");
        // Unquoted, its six digits could be part of any number.
        if (const QString code = request.value("captcha"); !code.isEmpty())
            secrets << '"' + code + '"' << '=' + code;
    }
    // Absent tokens and headers come in as empty strings, and every text contains the empty
    // string, so one left here would fail each check.
    secrets.remove("");
    return secrets;
}

void JourneyFixture::launchSignedIn()
{
    // Set before the launch, so that the app finds these flags as a returning user's would be.
    for (const char* guide : {"resultMakeBig", "manualMakeBig", "clipMakeBig", "firstPhotoClear"})
        UserDefaults::shared().set(guide, true);
    launchAgreed();
    // The password is set at the service for the account just made, so that a test can log out and
    // log in again with kPassword.
    LocalService::Users(service()).setPassword(*signIn({"Ada", kEmail}).user->user_id, kPassword);
    storeLastLoginType(QFLastLoginType::pwd);
    settle();
}

void JourneyFixture::tap(const QString& name)
{
    phone.click(name);
    runFor(500ms);
}

void JourneyFixture::tapThrough(const QStringList& names)
{
    for (const QString& name : names) {
        // A failed assertion only returns from the function it is in. This wrapper also stops the
        // remaining taps, which would otherwise go to the wrong screen.
        ASSERT_NO_FATAL_FAILURE(waitForControl(name));
        ASSERT_NO_FATAL_FAILURE(tap(name));
    }
}

void JourneyFixture::waitForControl(const QString& name)
{
    // The control is looked up afresh each time, as a screen may replace it. A visible spinner
    // counts as not ready even if the control is enabled.
    const auto isReady = [&] { return phone.find(name) && phone.find(name)->isEnabled() && !showsWait(); };
    for (Duration waited = 0s; !isReady(); waited += 250ms) {
        ASSERT_LT(waited, 1min) << name.toStdString() << " never came; shown are "
                                << phone.texts().join(" | ").toStdString();
        runFor(250ms);
    }
}

bool JourneyFixture::showsWait()
{
    return std::ranges::any_of(phone.window().findChildren<Spinner*>(), &QWidget::isVisible);
}

void JourneyFixture::submitCredentials()
{
    phone.type("account", kEmail);
    phone.type("password", kPassword);
    tapThrough({"agreement", "submit"});
}

void JourneyFixture::pickSeveral(int count)
{
    tapThrough({"multipleChoice"});
    // Picks from the highest index down: for three photos, photoGrid_2, photoGrid_1 and then
    // photoGrid_0.
    for (int item = count - 1; item >= 0; --item)
        tap(QString("photoGrid_%1").arg(item));
    tap("pickerDone");
}

// Turns a share of the control's size into a window position: {0.5, 0.65} in a control of 200 by
// 400 is 100, 260 from its corner. It throws because a fatal assertion cannot be used in a
// function that returns a value.
QPoint JourneyFixture::pointIn(const QString& name, QPointF share)
{
    const QWidget* control = phone.find(name);
    if (!control)
        throw std::runtime_error("Nothing visible is named " + name.toStdString());
    return control->mapTo(&phone.window(), QPoint(share.x() * control->width(), share.y() * control->height()));
}

void JourneyFixture::paint(QPointF from, QPointF to)
{
    constexpr int kSteps = 12;
    waitForControl("paintingSheet");
    phone.press(pointIn("paintingSheet", from));
    // A touch paints once it has been alone for a moment.
    advance(150ms);
    // The stroke is made of twelve small moves with events delivered after each, so the sheet sees
    // a path instead of one jump. From 0.4 to 0.6, the sixth move is at 0.5.
    for (int step = 1; step <= kSteps; ++step) {
        phone.moveTo(pointIn("paintingSheet", from + (to - from) * step / kSteps));
        pump();
    }
    phone.release(pointIn("paintingSheet", to));
    settle();
}

void JourneyFixture::replaceFigure()
{
    waitForControl("templateSaveBtn");
    phone.doubleClickAt(pointIn("containerView", {0.5, 0.65}));
    runFor(500ms);
}

void JourneyFixture::writeFeedback()
{
    tap("My");
    tap("1");
    // The fake engine leaves the page loading until told otherwise, so the test ends the load
    // before it waits for the button.
    FakeWebEngine::latest()->finish();
    tapThrough({"firstBtn"});
    phone.type("feedbackText", "The edge is ragged");
    phone.type("feedbackEmail", kEmail);
}
