/*
 * Runs the built service and app as separate processes and checks what they leave behind: exit
 * codes, stored defaults and rows in the service's database. The service has to be listening
 * before the app starts, because the app finds it through a settings file in the service's data
 * folder, named by an environment variable. Other tests kill a copy of the test process during a
 * save and then check the files from the surviving one. The processes share one home folder, so
 * the state on disk is what connects them.
 */
#include "LocalService/Database.h"
#include "Platform/Core/Folders.h"
#include "Platform/Core/InstanceLock.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Photos/PhotoFolder.h"
#include "support/Fixture.h"
#include "support/Photos/TestPhotos.h"
#include "support/Pictures.h"

#include <QProcess>

#include <csignal>
#include <sys/resource.h>

namespace {

using testing::IsEmpty;
using testing::SizeIs;

/// The built programs, which inherit the test's home folder and its offscreen platform.
class Programs : public Fixture {
protected:
    // The assertion inside ends this function alone, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    static void start(QProcess& process, const QString& name, const QStringList& arguments)
    {
        // Errors go straight to the test's own output, while standard output stays readable
        // through the process object, which the wait for the service's first line relies on.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationDirPath() + "/../bin/" + name, arguments);
        ASSERT_TRUE(process.waitForStarted()) << process.errorString().toStdString();
    }

    // The program must still be running, so an earlier crash is reported here. On Unix, terminate
    // sends SIGTERM: a program that does not handle it dies from the signal, which counts as a
    // crash and not as a normal exit.
    static void expectCleanEnd(QProcess& process)
    {
        SCOPED_TRACE(process.program().toStdString());
        ASSERT_EQ(process.state(), QProcess::Running);
        process.terminate();
        ASSERT_TRUE(process.waitForFinished(60'000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
    }

    /// As they are on disk now.
    static KeyValueStore storedDefaults() { return KeyValueStore(Folders::support() + "/Defaults.json"); }

    /// Saves in a copy of this process, which is killed as soon as it has written a kilobyte of any file.
    static void killInTheMiddleOf(const Action& save)
    {
        const auto saveUntilKilled = [&] {
            const rlimit kilobyte{1024, 1024};
            // Writing past the limit raises SIGXFSZ. The handler turns it into SIGKILL, which
            // cannot be caught, so no destructor or cleanup gets to tidy up the half-written file.
            std::signal(SIGXFSZ, [](int) { std::raise(SIGKILL); });
            setrlimit(RLIMIT_FSIZE, &kilobyte);
            save();
        };
        // The statement runs in a child process, so neither the limit nor the kill touches the
        // test itself. A save that stays within 1024 bytes would not be killed and would fail this
        // check.
        EXPECT_EXIT(saveUntilKilled(), testing::KilledBySignal(SIGKILL), "");
    }

    TestPhotos photos;
};

} // namespace

TEST_F(Programs, TheAppReachesTheServiceAndBothEndCleanly)
{
    QProcess service;
    ASSERT_NO_FATAL_FAILURE(start(service, "mattecraft-service", {"--data", homePath("service")}));
    // Also stops waiting when the service has ended, so a failed start shows at the next line and
    // not after the full timeout.
    ASSERT_TRUE(waitFor([&] { return service.canReadLine() || service.state() == QProcess::NotRunning; }));
    ASSERT_TRUE(service.readLine().startsWith("listening on https://127.0.0.1:"));

    QProcess app;
    qputenv("MATTECRAFT_SETTINGS", homePath("service/settings.ini").toUtf8());
    ASSERT_NO_FATAL_FAILURE(start(app, "mattecraft", {photos.folder()}));
    LocalService::Database database(homePath("service/service.sqlite3"));
    // The app has a guest's token, and has stored the answer to its install report.
    EXPECT_TRUE(waitFor([&] {
        // An app that has died ends the wait early. That is no success: expectCleanEnd then finds
        // that it is not running.
        return app.state() == QProcess::NotRunning ||
               (storedDefaults().contains("QFCommonBridge_attributeAppType") && database.row("SELECT * FROM tokens"));
    }));

    expectCleanEnd(app);
    EXPECT_TRUE(storedDefaults().contains("appTerminateTime"));
    expectCleanEnd(service);
    EXPECT_THAT(database.rows("SELECT * FROM devices"), SizeIs(1));
}

TEST_F(Programs, ASecondAppSaysThatOneIsRunningAndTouchesNothing)
{
    QProcess service;
    ASSERT_NO_FATAL_FAILURE(start(service, "mattecraft-service", {"--data", homePath("service")}));
    ASSERT_TRUE(waitFor([&] { return service.canReadLine() || service.state() == QProcess::NotRunning; }));
    const QString settings = homePath("service/settings.ini");
    qputenv("MATTECRAFT_SETTINGS", settings.toUtf8());
    QProcess first;
    ASSERT_NO_FATAL_FAILURE(start(first, "mattecraft", {photos.folder()}));
    LocalService::Database database(homePath("service/service.sqlite3"));
    ASSERT_TRUE(waitFor([&] { return first.state() == QProcess::NotRunning || database.row("SELECT * FROM tokens"); }));
    // The first has emptied its temporary folder as it started; a second one would empty it again.
    ASSERT_TRUE(writeFile(Folders::temporary() + "/kept", "kept"));
    // The baseline for the check that the second app fetched no token of its own.
    const qsizetype tokens = database.rows("SELECT * FROM tokens").size();

    // Whatever became of the service: the second asks it for nothing.
    expectCleanEnd(service);
    for (const auto& [locale, message] :
         {std::pair{"en-US", "Matte Craft is already running."}, {"zh-Hans-CN", "Matte Craft 已在运行。"}}) {
        // Each round writes a separate settings file with the locale appended, which leaves the
        // file that the first app was started with unchanged.
        ASSERT_TRUE(writeFile(homePath("app.ini"), readFile(settings).valueOr({}) + "\n[device]\nlocale=" + locale));
        QProcess second;
        second.setProcessEnvironment([&] {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("MATTECRAFT_SETTINGS", homePath("app.ini"));
            return environment;
        }());
        // Started without the helper, because the message is read from standard error and the
        // helper would forward that channel.
        second.start(QCoreApplication::applicationDirPath() + "/../bin/mattecraft", {photos.folder()});
        ASSERT_TRUE(second.waitForFinished(30'000));
        EXPECT_EQ(second.exitCode(), 75);
        EXPECT_THAT(QString::fromUtf8(second.readAllStandardError()).toStdString(), testing::HasSubstr(message));
    }

    EXPECT_EQ(readFile(Folders::temporary() + "/kept").valueOr({}), "kept");
    EXPECT_THAT(database.rows("SELECT * FROM tokens"), SizeIs(tokens));
    // The test process tries the lock itself while the first app is alive, which shows that the
    // second app's exit did not release it.
    EXPECT_EQ(InstanceLock::take().error().code, InstanceLock::kHeld);
    expectCleanEnd(first);
    EXPECT_TRUE(InstanceLock::take()) << "the lock goes with the process";
}

TEST_F(Programs, AKillInTheMiddleOfASaveLeavesNoHalfPhoto)
{
    // Noise hardly compresses, so the PNG of these 10,000 pixels is well over the 1024 bytes at
    // which the save is cut off.
    const QImage picture = noisePicture({100, 100});
    const QByteArray png = readFile(photos.add("earlier.png", picture).filePath).valueOr({});

    killInTheMiddleOf([&] { std::ignore = PhotoFolder::add(png, "png"); });

    EXPECT_THAT(photos.saved(), IsEmpty());
    // The same photo can be saved afterwards, so the interrupted attempt left nothing that blocks
    // a new one.
    EXPECT_TRUE(PhotoFolder::add(png, "png"));
    EXPECT_THAT(photos.lastSaved(), LooksLike(picture));
}

TEST_F(Programs, AKillInTheMiddleOfASaveKeepsTheEarlierDefaults)
{
    UserDefaults::shared().set("service", "1");

    // With 5000 characters the file must pass the limit of 1024 bytes. The earlier value has to be
    // on disk by then, since the checks below read the file anew.
    killInTheMiddleOf([] { UserDefaults::shared().set("long", QString(5000, 'x')); });

    EXPECT_EQ(storedDefaults().text("service"), "1");
    EXPECT_FALSE(storedDefaults().contains("long"));
}
