/*
 * Starts the local service on folders under the test's home and checks what it keeps, refuses and
 * serves. Some tests send requests to the fixture's running service, through `get`, `post` or a
 * raw wire; those about restarts and refusals call Service::start themselves. Where a refusal must
 * leave the disk alone, the test takes a snapshot of it, tries the start and compares a second
 * snapshot. The file modes are read after `writeEverything` has made the service write, and
 * scripts change or delay replies where a test needs that.
 */
#include "LocalService/Resources.h"
#include "Platform/Core/Folders.h"
#include "Platform/Core/Http.h"
#include "Platform/Core/ImageCodec.h"
#include "support/Pictures.h"
#include "support/Service/ServiceFixture.h"
#include "support/Service/Wire.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QJsonDocument>
#include <QScopeGuard>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using LocalService::Caller;
using LocalService::Service;
using testing::IsEmpty;
using testing::IsSupersetOf;

class ServiceTest : public ServiceFixture {
protected:
    // Takes a whole address, unlike `post`, so that addresses the service hands out, as in its
    // settings or from fileUrl, can be fetched unchanged.
    Http::Response get(const QString& url) { return send({.url = QUrl(url)}); }

    // Resolves the path against the service's own address and keeps just the HTTP status, so the
    // body of a failed post is not seen here.
    int post(const QString& path, const Http::Form& form)
    {
        return send({.method = Http::Method::Post, .url = QUrl(service().url(path)), .body = form}).status;
    }

    /// Whatever writes a file: the database, an upload, a cut-out and its copy in the user's files, a feedback, a
    /// ticket.
    void writeEverything()
    {
        // The photo is stored under the same caller whose token the cut-out request carries, so
        // the task names a picture of its own user.
        const Caller caller{.id = 7};
        const QString photo =
            addResource(service(), caller.owner(), "a.png", ImageCodec::encodePng(subjectPhoto({80, 60}))).id;
        Http::Request cutOut{.method = Http::Method::Post,
                             .url = QUrl(service().url("/app/glimmer/tasks/segmentation"))};
        cutOut.setJsonBody({{"source_resource_id", photo}});
        cutOut.setHeader("Authorization", "Bearer " + issueToken(caller).toUtf8());
        EXPECT_EQ(send(cutOut).status, 200);
        // A failed ASSERT leaves this function and not the test that called it: the posts below
        // are skipped, and the caller goes on to its own checks.
        ASSERT_TRUE(writeFile(homePath("files.zip"), "zipped"));
        EXPECT_EQ(post("/base/support/v2/feedbacks", {{"files", Http::File{homePath("files.zip")}}}), 200);
        EXPECT_EQ(post("/api/support",
                       {{"action", "common-submit-ticket"}, {"email", "a@example.com"}, {"problem_content", "Help"}}),
                  200);
        settle();
    }

    /// Each file and folder below the service's data folder, and the folder itself as ".", with its mode in octal.
    static QMap<QString, QString> modesOfData(const QString& folder)
    {
        // Sorted by path, so two walks over an unchanged folder give equal maps and equal lists of
        // keys.
        QMap<QString, QString> modes;
        // QDir::System lets FIFOs and broken links through and QDir::Hidden lets dot files
        // through, so such strays are listed too. Links to folders are not entered, as
        // FollowSymlinks is not set.
        QDirIterator entries(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                             QDirIterator::Subdirectories);
        // The iterator does not yield the folder it starts from, so the loop begins with that one
        // and then takes the entries. An empty path marks the end; a folder without entries still
        // gives one row, ".".
        for (QString path = folder; !path.isEmpty(); path = entries.hasNext() ? entries.next() : QString()) {
            struct stat status {};
            // lstat describes a link itself and not what it leads to, so a link shows up with its
            // own mode.
            EXPECT_EQ(lstat(qPrintable(path), &status), 0) << qPrintable(path);
            // The mask keeps the setuid, setgid and sticky bits as well: 0700 becomes "700", but a
            // sticky folder of 01700 becomes "1700" and would not pass for it.
            modes[QDir(folder).relativeFilePath(path)] = QString::number(status.st_mode & 07777, 8);
        }
        return modes;
    }
};

TEST_F(ServiceTest, ARestartKeepsTheAddressTheCertificateAndTheState)
{
    // Both starts use these options, and no port is asked for in them. The address noted before
    // the restart can answer afterwards only if the second start takes the same port again.
    const LocalService::Options options{.dataFolder = homePath("second")};
    auto service = std::move(*Service::start(options));
    const QByteArray settings = *readFile(service->settingsPath());
    // Loaded before the first request to this second service, as the client's side of it runs in
    // this process too.
    Settings::load(service->settingsPath());
    const QString url = service->fileUrl(LocalService::addResource(*service, "7", "kept.txt", "kept").file);
    service->tokens().add("token", {.id = 42});
    EXPECT_EQ(get(url).body, "kept");

    // The first run has to end before the next one begins. Assigning the result of start()
    // straight to `service` would start the new one while the old one still held the folder, and a
    // held folder is refused.
    service.reset();
    service = std::move(*Service::start(options));

    EXPECT_EQ(*readFile(service->settingsPath()), settings);
    // The settings are not loaded again after the restart, so this reply also shows that what the
    // client learnt from the first run still fits the second.
    EXPECT_EQ(get(url).body, "kept");
    EXPECT_EQ(service->tokens().callerOf("token"), Caller{.id = 42});
}

TEST_F(ServiceTest, TheSettingsNameAPageThatEchoesTheCallersAddress)
{
    // The address is taken from the settings and not built here, so the test fails both where they
    // name a wrong page and where the page's script differs by a character. The client calls over
    // loopback, hence 127.0.0.1.
    EXPECT_EQ(get(Settings::text("network/ip_echo_url")).body, R"(var returnCitySN = {"cip": "127.0.0.1"};)");
}

TEST_F(ServiceTest, APortInUseIsReported)
{
    // The second service gets a folder of its own, so that the port is all the two contend for; on
    // a shared folder the lock would refuse it instead.
    const auto second = Service::start({.dataFolder = homePath("second"), .port = QUrl(service().url()).port()});

    // An error can be read only where there is no value, so the test stops here if the second
    // service did start.
    ASSERT_FALSE(second);
    EXPECT_TRUE(second.error().message.contains("port"));
}

TEST_F(ServiceTest, ASecondServiceOnAHeldFolderSaysByWhomChangesNothingAndLeavesTheFirstsBodyInFlightWhole)
{
    const QString folder = QFileInfo(service().settingsPath()).absolutePath();
    // 3 << 20 is 3 MiB, so with "PK" the archive has 3,145,730 bytes. The check of the incoming
    // folder below relies on a body of this size being kept in a file while it is handled.
    const QByteArray archive = "PK" + QByteArray(3 << 20, 'z');
    const QByteArray form = "--b\r\nContent-Disposition: form-data; name=\"files\"; filename=\"logs.zip\"\r\n\r\n" +
                            archive + "\r\n--b--\r\n";
    // Held once it has arrived, as its handler would be while it stores it.
    script("feedbacks$", Script::stall());
    // A bare connection lets the test send the request now and read its reply much later, after
    // the second service has been refused.
    BlockingWire feedback(service().dataPath("certificate.pem"), QUrl(service().url()).port());
    ASSERT_TRUE(feedback.send(
        headOf("POST /base/support/v2/feedbacks", form.size(), "Content-Type: multipart/form-data; boundary=b\r\n") +
        form));
    // The snapshot may be taken only once the request is held: while the body was still arriving,
    // the folder would change by itself and differ from `before`.
    ASSERT_TRUE(waitFor([&] { return !scripting().held().empty(); })) << "The feedback never came";
    ASSERT_EQ(scripting().held().size(), 1);
    ASSERT_FALSE(QDir(folder + "/incoming").isEmpty()) << "The archive lies in the file that it arrived in";
    // Each file and folder as it is, to the nanosecond of its last change.
    const auto states = [&] {
        QMap<QString, QString> states;
        for (const QString& path : modesOfData(folder).keys()) {
            struct stat status {};
            lstat(qPrintable(QDir(folder).filePath(path)), &status);
            // Size alone would miss a rewrite. A file replaced by an equal copy gets another
            // inode, one written in place gets a new time, and a folder's time changes even if an
            // entry is made and removed again.
            states[path] = QString("%1: inode %2, %3 bytes, changed at %4.%5")
                               .arg(path)
                               .arg(status.st_ino)
                               .arg(status.st_size)
                               .arg(status.st_mtim.tv_sec)
                               .arg(status.st_mtim.tv_nsec);
        }
        return states;
    };
    const QMap<QString, QString> before = states();

    // The second round asks for the port that the first service occupies. The error must still be
    // the one about the folder, so the lock has to be tried before the port.
    for (const int port : {0, QUrl(service().url()).port()}) {
        const auto second = Service::start({.dataFolder = folder, .port = port});

        EXPECT_FALSE(second) << port;
        if (!second) {
            EXPECT_EQ(second.error().code, LocalService::FolderLock::kHeld);
            // Both services run in this one process, so the holder named is the test itself. The
            // lock must therefore refuse a second holder with the same process id too.
            EXPECT_TRUE(second.error().message.startsWith(QString("The data folder %1 is in use by process %2")
                                                              .arg(folder)
                                                              .arg(QCoreApplication::applicationPid())))
                << second.error().message.toStdString();
        }
        EXPECT_EQ(states(), before) << port;
    }

    // The reply cannot come before this, since the handler is stalled; reading first would wait in
    // vain.
    scripting().release();
    const QByteArray reply = feedback.receiveAll();
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 200 ")) << reply.left(100).toStdString();
    // The body starts after the blank line that ends the head, and the 4 skips its "\r\n\r\n".
    EXPECT_EQ(QJsonDocument::fromJson(reply.mid(reply.indexOf("\r\n\r\n") + 4))["status"], 200);
    // A feedback gets a folder whose name the test cannot know, so it is found by listing; exactly
    // one must be there.
    const QStringList kept = QDir(folder + "/feedback").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(kept.size(), 1);
    // Compared inside EXPECT_TRUE so that a failure does not print two archives of 3 MiB.
    EXPECT_TRUE(readFile(folder + "/feedback/" + kept[0] + "/files.zip").valueOr({}) == archive);
}

// In each round a first start fills a new folder, one name in it is swapped for something else,
// and a second start must fail and name that path. State is compared on the target, not on the
// planted entry.
TEST_F(ServiceTest, ALinkOrAForeignFileInTheDataFolderIsRefusedByNameAndWhatItLeadsToIsLeftAsItWas)
{
    // Each case is planted in a data folder that a first run has filled; what lies outside it must not change.
    enum class Plant {
        // The plants called links are symbolic ones, apart from the two that say hard.
        linkToFile,
        danglingLink,
        linkToFolder,
        // This one and the next lead to the folder's own database, which a lock written through
        // the name would damage.
        linkToTheDatabase,
        hardLinkToTheDatabase,
        // To lstat a hard link is a regular file like another; its link count of 2 is what tells
        // it apart.
        hardLinkToFile,
        // Opening a FIFO for reading normally waits for a writer, so a start that simply opened
        // this name would hang instead of failing.
        fifo,
        folder,
        /// Bytes that are none of what the name holds.
        noise
    };
    const struct {
        QString name;
        Plant plant;
    } cases[] = {
        {"service.lock", Plant::linkToFile},
        {"service.lock", Plant::danglingLink},
        {"service.lock", Plant::linkToTheDatabase},
        {"service.lock", Plant::hardLinkToTheDatabase},
        {"service.lock", Plant::fifo},
        {"service.lock", Plant::folder},
        // An empty file outside, as a lock that no process holds would be.
        {"service.lock", Plant::hardLinkToFile},
        {"settings.ini", Plant::linkToFile},
        {"settings.ini", Plant::danglingLink},
        {"settings.ini", Plant::folder},
        {"service.sqlite3", Plant::linkToFile},
        {"service.sqlite3", Plant::danglingLink},
        {"service.sqlite3", Plant::folder},
        {"service.sqlite3", Plant::noise},
        {"service.sqlite3-wal", Plant::linkToFile},
        {"service.sqlite3-wal", Plant::danglingLink},
        {"service.sqlite3-wal", Plant::folder},
        {"service.sqlite3-shm", Plant::linkToFile},
        {"service.sqlite3-shm", Plant::danglingLink},
        {"service.sqlite3-shm", Plant::folder},
        {"certificate.pem", Plant::linkToFile},
        {"certificate.pem", Plant::danglingLink},
        {"certificate.pem", Plant::fifo},
        {"certificate.pem", Plant::folder},
        {"key.pem", Plant::linkToFile},
        {"key.pem", Plant::danglingLink},
        {"key.pem", Plant::folder},
        {"key.pem", Plant::noise},
        {"incoming", Plant::linkToFolder},
        {"incoming", Plant::danglingLink},
        {"files", Plant::linkToFolder},
        {"feedback", Plant::linkToFolder},
        {"tickets", Plant::danglingLink},
    };
    // A file's digest and mode, or a folder's names, or nothing where nothing is.
    const auto stateOf = [](const QString& path) {
        struct stat status {};
        // For a dangling link this gives "none" before the start, and it must give "none" after
        // it: a file created through the link would change the answer.
        if (lstat(qPrintable(path), &status) != 0)
            return QString("none");
        if (S_ISDIR(status.st_mode))
            return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(", ");
        const QByteArray bytes = readFile(path).valueOr("(unreadable)");
        // The mode is part of the state, so a chmod that follows a link is caught too: "9 bytes,
        // ..., mode 644" would turn into "mode 600" although the bytes stayed the same.
        return QString("%1 bytes, MD5 %2, mode %3")
            .arg(bytes.size())
            .arg(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex())
            .arg(status.st_mode & 0777, 0, 8);
    };
    int round = 0;
    for (const auto& [name, plant] : cases) {
        const QString folder = homePath(QString("planted-%1").arg(++round));
        const QString outside = homePath(QString("outside-%1").arg(round));
        // The started service is a temporary and ends with this statement, so the folder is filled
        // and released again before anything is planted in it.
        ASSERT_TRUE(Service::start({.dataFolder = folder})) << name.toStdString();
        ASSERT_TRUE(QDir().mkpath(outside));
        const QString planted = folder + '/' + name;
        // One of these two calls clears the name, whether it is a folder or a file. Their results
        // go unchecked, since a name such as the -wal file may be absent once the service has
        // stopped.
        QDir(planted).removeRecursively();
        QFile::remove(planted);
        QString target = outside + '/' + name;
        switch (plant) {
        case Plant::linkToFile:
            ASSERT_TRUE(writeFile(target, "precious\n"));
            // Set outright, so that the umask has no say and a later tightening of the file would
            // show.
            chmod(qPrintable(target), 0644);
            break;
        case Plant::hardLinkToFile:
            ASSERT_TRUE(writeFile(target, ""));
            break;
        case Plant::linkToFolder:
            ASSERT_TRUE(writeFile(target + "/precious.txt", "precious\n"));
            break;
        case Plant::linkToTheDatabase:
        case Plant::hardLinkToTheDatabase:
            target = folder + "/service.sqlite3";
            break;
        // Nothing is prepared for these: a dangling link needs its target absent, and the other
        // three stand in the data folder by themselves.
        case Plant::danglingLink:
        case Plant::fifo:
        case Plant::folder:
        case Plant::noise:
            break;
        }
        // The target is ready by now, which a hard link needs, as link() fails on a missing file.
        // QFile::link makes a symbolic link whether its target exists or not.
        if (plant == Plant::fifo)
            ASSERT_EQ(mkfifo(qPrintable(planted), 0600), 0);
        else if (plant == Plant::folder)
            ASSERT_TRUE(QDir().mkdir(planted));
        else if (plant == Plant::noise)
            ASSERT_TRUE(writeFile(planted, QByteArray(4096, '\x5a')));
        else if (plant == Plant::hardLinkToTheDatabase || plant == Plant::hardLinkToFile)
            ASSERT_EQ(link(qPrintable(target), qPrintable(planted)), 0);
        else
            ASSERT_TRUE(QFile::link(target, planted));
        // For a FIFO, a folder or noise, `target` is still the unused name outside, so the state
        // is "none" on both sides.
        const QString before = stateOf(target);
        const std::string what = (name + " as case " + QString::number(round)).toStdString();

        const auto started = Service::start({.dataFolder = folder});

        EXPECT_FALSE(started) << what;
        if (!started) {
            EXPECT_TRUE(started.error().message.contains(planted)) << started.error().message.toStdString();
        }
        EXPECT_EQ(stateOf(target), before) << what;
        // What lies outside must be just what the round put there. For a dangling settings.ini the
        // list is empty, and a file written through the link would appear in it.
        EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  plant == Plant::linkToFile || plant == Plant::linkToFolder || plant == Plant::hardLinkToFile
                      ? QStringList{name}
                      : QStringList{})
            << what;
    }
}

TEST_F(ServiceTest, RevokingAUsersTokensLeavesTheGuestWithTheSameId)
{
    const QString user = issueToken({.id = 7});
    const QString guest = issueToken({.id = 7, .isGuest = true});

    // Both tokens carry the id 7 and differ in isGuest alone, so revoking by the number would take
    // the guest's as well.
    service().tokens().revokeAll({.id = 7});

    EXPECT_FALSE(service().tokens().callerOf(user));
    EXPECT_TRUE(service().tokens().callerOf(guest));
}

TEST_F(ServiceTest, OnlyStoredFilesAreServed)
{
    // Once a file is stored, the folder of stored files is sure to exist, and the link can be made
    // in it.
    service().storeFile("x", "txt");
    // Named as a stored file is, but a link to the service's key.
    ASSERT_TRUE(QFile::link(service().dataPath("key.pem"), service().filePath("abcdef.pem")));
    // The first two try to climb out of the folder, with an escaped slash and a plain one. A file
    // that exists but is not served gets the same 404 as "abc.png", which was never stored.
    for (const char* path :
         {"/files/..%2Fkey.pem", "/files/../key.pem", "/key.pem", "/files/abc.png", "/files/abcdef.pem"})
        EXPECT_EQ(get(service().url(path)).status, 404) << path;
}

TEST_F(ServiceTest, AStoredNameThatIsNoRegularFileIsNotFoundAndHoldsUpNoOtherRequest)
{
    service().storeFile("x", "txt");
    const QString pipe = service().filePath("abcdef01.png");
    ASSERT_EQ(mkfifo(qPrintable(pipe), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(service().filePath("abcdef02.png")));
    // Should the service wait on the pipe for a writer, this one lets it go, so that the test ends.
    const auto releasePipe = qScopeGuard([&] {
        // With O_NONBLOCK the open fails at once where nobody reads the pipe, so the guard cannot
        // hang itself. If a reader is waiting, the open wakes it and the close gives it an end of
        // file.
        const int writer = ::open(qPrintable(pipe), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    });
    // Hides the class's `get` on purpose of the test: it hands back the connection instead of the
    // reply, so that several requests can be under way together.
    const auto get = [this](const QByteArray& path) {
        return std::make_unique<Wire>(service(), "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    };
    // Sent ahead of the others, so that a service stuck on one of them would hold up the three
    // that follow.
    std::vector<std::unique_ptr<Wire>> strange;
    for (const char* path : {"/files/abcdef01.png", "/files/abcdef02.png"})
        strange.push_back(get(path));
    std::vector<std::unique_ptr<Wire>> others;
    for (int count = 0; count < 3; ++count)
        others.push_back(get("/base/support/location"));

    for (const auto& other : others)
        EXPECT_EQ(other->status(2s), 200);
    for (const auto& wire : strange)
        EXPECT_EQ(wire->status(2s), 404);
}

TEST_F(ServiceTest, AScriptChangesAStoredFileAsItWouldAnyReply)
{
    const QString name = service().storeFile("as stored", "txt");
    // The text is added to the body that the script is given, so the expected reply also shows
    // that the file's bytes were in `reply.body` by then.
    script("^GET /files/", {.tamper = [](const LocalService::Request&, Reply& reply) { reply.body += ", changed"; }});

    EXPECT_EQ(get(service().fileUrl(name)).body, "as stored, changed");
}

TEST_F(ServiceTest, CountedScriptsApplyInOrderBeforeThoseForAlways)
{
    // The five replies trace the order: 401 twice from the script counted 2, then 200 from the
    // slow one counted 1, and 503 from then on. The 500 never shows, as the later of the two
    // uncounted scripts wins.
    script("location$", Script::fail(500));
    script("location$", Script::fail(503));
    script("^GET .*location", Script::fail(401), 2);
    script("location$", Script::slow(3s), 1);
    const Duration start = Clock::uptime();

    for (const int expected : {401, 401, 200, 503, 503})
        EXPECT_EQ(get(service().url("/base/support/location")).status, expected);

    // An exact match, not a lower bound: on this clock the scripted delay took three seconds and
    // the other four replies took none.
    EXPECT_EQ(Clock::uptime() - start, 3s);
    EXPECT_EQ(requests("location").size(), 5);
}

TEST_F(ServiceTest, WhatItKeepsIsItsOwnersAloneWhateverTheUmaskAndTheFolder)
{
    const QString folder = homePath("service");
    struct Case {
        mode_t umask;
        /// As an earlier version left them, which made them with the umask's mode.
        bool isLeftOpen;
    };
    // Of what an earlier version left open, the folder hides the rest.
    const QStringList tightened{".", "service.sqlite3", "service.sqlite3-wal", "service.sqlite3-shm", "settings.ini"};
    // The order matters: the third round opens up what the second one left behind. The first two
    // begin with an empty folder, where a file made without a mode of its own would get 0644 under
    // the mask 022 and 0666 under 0.
    for (const auto [mask, isLeftOpen] : {Case{022, false}, Case{0, false}, Case{022, true}}) {
        stopService();
        const QStringList earlier = isLeftOpen ? modesOfData(folder).keys() : QStringList();
        if (isLeftOpen) {
            // Folders get 0755 and files 0644, which is what the umask 022 leaves of 0777 and
            // 0666.
            for (const QString& path : earlier)
                chmod(qPrintable(QDir(folder).filePath(path)),
                      QFileInfo(QDir(folder).filePath(path)).isDir() ? 0755 : 0644);
        } else {
            ASSERT_TRUE(QDir(folder).removeRecursively());
            ASSERT_EQ(mkdir(qPrintable(folder), 0755), 0);
            // mkdir's mode is cut by the umask while chmod's is not. Under a umask of 077 the
            // folder would otherwise be 0700 from the start and the check of it would prove
            // nothing.
            ASSERT_EQ(chmod(qPrintable(folder), 0755), 0);
        }
        // The umask belongs to the whole process, so the old one is kept and put back once the
        // service has started and written.
        const mode_t before = umask(mask);
        startService();
        // The first two rounds wiped the folder with its settings and certificate, so the client
        // needs the new ones before it can call.
        Settings::load(service().settingsPath());
        writeEverything();
        umask(before);

        const QMap<QString, QString> modes = modesOfData(folder);
        const QStringList names = modes.keys();
        // Guards the loop below, which would have nothing to say about a file that was never
        // written.
        EXPECT_THAT(names,
                    IsSupersetOf({"service.sqlite3", "service.sqlite3-wal", "service.sqlite3-shm", "settings.ini",
                                  "key.pem", "certificate.pem", "files", "feedback", "tickets"}));
        EXPECT_GE(QDir(folder + "/files").count(), 5) << "The photo, and the answer, result and thumbnail of its task";
        QStringList open;
        for (const auto& [path, mode] : modes.asKeyValueRange()) {
            // A path is checked if this round made it or if it is to be tightened. In the third
            // round an older upload left at 644 is passed over, while settings.ini must be back at
            // 600.
            if ((!earlier.contains(path) || tightened.contains(path)) &&
                mode != (QFileInfo(QDir(folder).filePath(path)).isDir() ? "700" : "600"))
                open << path + ' ' + mode;
        }
        EXPECT_THAT(open, IsEmpty()) << "umask " << QString::number(mask, 8).toStdString()
                                     << (isLeftOpen ? ", left open" : "");
    }
}

TEST_F(ServiceTest, AStepOfSeveralStatementsTakesEffectWholeOrNotAtAll)
{
    LocalService::Database& database = service().database();
    database.execute("CREATE TABLE steps (name TEXT)");
    // The first insert succeeds and the second fails for want of a table. The error has to reach
    // the caller, and the row already inserted has to go.
    EXPECT_THROW(database.transaction([&] {
        database.execute("INSERT INTO steps VALUES ('first')");
        database.execute("INSERT INTO nowhere VALUES ('second')");
    }),
                 std::runtime_error);
    // Also shows that the failed step was closed, since SQLite begins no transaction inside an
    // open one.
    database.transaction([&] { database.execute("INSERT INTO steps VALUES ('again')"); });

    const QList<LocalService::Database::Row> rows = database.rows("SELECT name FROM steps");
    // Two rows would mean that 'first' outlived its failed step.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["name"], "again");
}
