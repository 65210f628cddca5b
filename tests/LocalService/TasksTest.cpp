/*
 * Sends picture tasks to a running service as several callers, and checks the replies, the stored
 * files and the database rows behind them. Posting to a task's kind returns an id; settle() waits
 * for the work, and a GET of the kind followed by that id tells the state: 1 when done, -1 when
 * failed, with a reason. Ids count up from 1 in each test's database, and several tests name tasks
 * by that number. Some tests stop the service, change its files or database and start it again, or
 * script what a task does.
 */
#include "LocalService/Database.h"
#include "LocalService/Imaging/Imaging.h"
#include "LocalService/Resources.h"
#include "Platform/Core/Folders.h"
#include "Platform/Core/Http.h"
#include "Platform/Core/ImageCodec.h"
#include "support/Pictures.h"
#include "support/Service/ServiceFixture.h"
#include "support/Service/Wire.h"

#include <QDir>
#include <QJsonDocument>
#include <QScopeGuard>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>

using Http::Method;
using LocalService::Caller;

class TasksTest : public ServiceFixture {
protected:
    QJsonObject call(const Caller& caller, Method method, const QString& path, const QJsonObject& body = {})
    {
        Http::Request request{method, QUrl(service().url("/app/glimmer/" + path))};
        request.setHeader("Authorization", "Bearer " + issueToken(caller).toUtf8());
        // A GET goes out without a body, so whatever was passed as one is dropped.
        if (method != Method::Get)
            request.setJsonBody(body);
        return send(request).json();
    }

    // Returns the reply to the POST, not the outcome of the task, so a refusal shows its own
    // status here. By the time it returns, the task has ended and its result can be listed.
    QJsonObject cutOut(const Caller& caller, int type = 0)
    {
        const QJsonObject reply =
            call(caller, Method::Post, "tasks/segmentation", {{"source_resource_id", photoId}, {"type", type}});
        settle();
        return reply;
    }

    /// Waits for the task's end, and returns what its poll says.
    QJsonObject runTask(const Caller& caller, const QString& kind, const QJsonObject& body)
    {
        // The kind is also the path of the poll: task 5 of "tasks/scale" is asked for at
        // "tasks/scale/5". Were the start refused, the id would read as 0.
        const QString poll = kind + '/' + start(caller, kind, body);
        settle();
        return call(caller, Method::Get, poll)["data"].toObject();
    }

    /// The task's id.
    QString start(const Caller& caller, const QString& kind, const QJsonObject& body)
    {
        const QJsonObject reply = call(caller, Method::Post, kind, body);
        return QString::number(reply["data"]["task_id"].toInteger());
    }

    // Takes any bytes, even none or half a picture: the tests rely on bad content getting an id
    // here and failing only in the task that reads it.
    QString upload(const Caller& caller, const QByteArray& content, const QString& name = "a.jpg")
    {
        return addResource(service(), caller.owner(), name, content).id;
    }

    // Pages count from 1 and hold two entries, so three results fill page 1 and leave one on page
    // 2.
    QJsonArray files(const Caller& caller, int page = 1)
    {
        const QJsonObject reply = call(caller, Method::Get, "my/resources?per_page=2&page=" + QString::number(page));
        return reply["data"]["data"].toArray();
    }

    QJsonObject poll(const Caller& caller, int task)
    {
        return call(caller, Method::Get, "tasks/segmentation/" + QString::number(task))["data"].toObject();
    }

    // Only the last part of the URL's path counts: it is the file's name in the service's folder.
    QString pathOf(const QJsonValue& url) { return service().filePath(QUrl(url.toString()).fileName()); }

    const Caller owner{.id = 7};
    // The same number as the owner, so a check by id alone, without regard to the guest flag,
    // would let this caller in.
    const Caller stranger{.id = 7, .isGuest = true};
    // Runs as the fixture is constructed, after ServiceFixture's constructor and before SetUp, so
    // the service must be usable by then. It reads the owner, which therefore has to be declared
    // above it.
    const QString photoId =
        addResource(service(), owner.owner(), "a.png", ImageCodec::encodePng(subjectPhoto({80, 60}))).id;
};

TEST_F(TasksTest, NobodyElseCanUseSeeOrDeleteAUsersPictures)
{
    // Neither refused request may use up an id, as the one accepted after them is polled as task
    // 1.
    EXPECT_EQ(cutOut(stranger)["status"], 404);
    EXPECT_EQ(cutOut(owner, 4)["status"], 400);
    EXPECT_EQ(cutOut(owner)["status"], 200);

    EXPECT_EQ(call(owner, Method::Get, "tasks/segmentation/1")["status"], 200);
    // The id exists, but under another kind.
    EXPECT_EQ(call(owner, Method::Get, "tasks/scale/1")["status"], 404);
    EXPECT_EQ(call(stranger, Method::Get, "tasks/segmentation/1")["status"], 404);
    EXPECT_TRUE(files(stranger).isEmpty());
    // The reply is not looked at; what matters is that the owner's result is still listed
    // afterwards.
    call(stranger, Method::Delete, "resources", {{"ids", QJsonArray{files(owner).at(0)["resource_id"]}}});
    EXPECT_EQ(files(owner).size(), 1);
}

TEST_F(TasksTest, ResultsAreListedNewestFirstInPagesAndDeletedWithTheirFiles)
{
    for (int i = 0; i < 3; ++i)
        cutOut(owner);
    const QJsonValue newest = files(owner).at(0);
    // Both paths are worked out before the deletion, after which the listing no longer gives them.
    const QString picture = pathOf(newest["resource"]["image_original_url"]);
    const QString thumbnail = pathOf(newest["resource"]["image_thumb_url"]);

    EXPECT_EQ(newest["task_id"], "3");
    EXPECT_EQ(files(owner, 2).size(), 1);
    EXPECT_EQ(files(owner, 2).at(0)["task_id"], "1");
    // The middle of the 80 x 60 photo, where its subject is; the thumbnail's corner, checked next,
    // is background and so transparent.
    EXPECT_THAT(ImageCodec::decodeFile(picture).pixelColor(40, 30), IsColor(kSubjectColor));
    EXPECT_EQ(ImageCodec::decodeFile(thumbnail).pixelColor(1, 1).alpha(), 0);

    // An id that nobody has must not keep the real one beside it from being deleted.
    call(owner, Method::Delete, "resources", {{"ids", QJsonArray{newest["resource_id"], "unknown"}}});

    // Tasks 2 and 1 are left, which fit on the first page and leave the second empty.
    EXPECT_EQ(files(owner).at(0)["task_id"], "2");
    EXPECT_TRUE(files(owner, 2).isEmpty());
    EXPECT_FALSE(QFile::exists(picture) || QFile::exists(thumbnail));
}

TEST_F(TasksTest, ATaskIsDoneOnlyWithItsResultKeptAndWhatACutOffOneStoredGoesAtTheNextStart)
{
    cutOut(owner);
    // A result that cannot be kept stands for a crash between the last steps of a task.
    service().database().execute(
        "CREATE TEMP TRIGGER full BEFORE INSERT ON resources BEGIN SELECT RAISE(ABORT, 'full'); END");
    // The trigger aborts the insert of the result, so task 2 fails after its work is done. As a
    // TEMP trigger it lasts only as long as the database connection that made it.
    cutOut(owner);
    EXPECT_EQ(poll(owner, 2)["state"].toInt(), -1);
    // A kill leaves a task running, and what it had stored.
    service().database().execute("INSERT INTO tasks (owner, kind, state) VALUES (?, 'tasks/segmentation', 0)",
                                 {owner.owner()});
    // A file that no row names, which only a comparison of the folder with the database can find.
    const QString cutOff = service().filePath(service().storeFile("cut off", "png"));

    stopService();
    startService();

    // Task 3 was inserted with state 0 and nothing is working on it, so the start has to end it as
    // failed, or its polls would wait for good.
    EXPECT_EQ(poll(owner, 3)["state"].toInt(), -1);
    ASSERT_EQ(files(owner).size(), 1);
    const QJsonValue kept = files(owner).at(0);
    EXPECT_EQ(kept["task_id"], "1");
    for (const QJsonValue& url :
         {kept["resource"]["image_url"], kept["resource"]["image_thumb_url"], poll(owner, 1).value("mask")})
        EXPECT_TRUE(QFile::exists(pathOf(url))) << url.toString().toStdString();
    EXPECT_FALSE(QFile::exists(cutOff));
    QStringList named;
    for (const auto& row : service().database().rows(
             "SELECT file FROM resources UNION SELECT answer FROM tasks UNION SELECT thumbnail FROM tasks"))
        named << row["file"].toString();
    named.removeAll("");
    // Compared both ways: a file that no row names fails this, such as one left by task 2, and so
    // does a row whose file is gone.
    EXPECT_THAT(QDir(service().filePath({})).entryList(QDir::Files), testing::UnorderedElementsAreArray(named));
    EXPECT_EQ(named.size(), 4) << "The photo, and the mask, cut-out and thumbnail of the first task";
}

TEST_F(TasksTest, APictureThatCannotBeWorkedOnEndsTheTaskWithTheReason)
{
    const QByteArray jpeg = ImageCodec::encodeJpeg(subjectPhoto({80, 60}), 0.9);
    // Cut off where the pixels begin, so that a size that is allowed ends as a damaged picture, not as work.
    const auto headerOf = [](QSize size) {
        const QByteArray declaring = jpegDeclaring(size);
        // FF DA is the JPEG marker that opens the scan. What comes before it is kept whole, the
        // declared size included, with 32 bytes from the marker on.
        return declaring.left(declaring.indexOf("\xFF\xDA") + 32);
    };
    // The sizes sit on both sides of two limits. A side of 16384 is allowed and 16385 is not; 8000
    // x 8000, 64 million pixels, is allowed and 9000 x 8000, 72 million, is not. An allowed size
    // gets as far as decoding and ends as "damaged", which tells it from one refused for its size.
    const struct {
        const char* name;
        QByteArray source;
        // Null for a plain cut-out; otherwise the mask of a watermark task, whose source is then a
        // good picture, so that the reason can only come from the marks.
        QByteArray marks;
        QString reason;
    } cases[] = {
        {"empty", "", {}, "not_a_picture"},
        {"text", "Not a picture at all, just some words.", {}, "not_a_picture"},
        {"random bytes",
         QByteArray::fromHex("5be28f0c71a3d94e06b7f2185ac93d6e40f1b8276d0ce5a39f14b2c87e6053da"),
         {},
         "not_a_picture"},
        {"a drawing",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="80" height="60"><rect width="80" height="60"/></svg>)",
         {},
         "not_a_picture"},
        {"cut off in the header", jpeg.left(12), {}, "damaged"},
        {"cut off in the middle", jpeg.left(jpeg.size() / 2), {}, "damaged"},
        {"11000 x 11000 in 2 KB", jpegDeclaring({11000, 11000}), {}, "too_large"},
        {"one side too long", headerOf({16385, 100}), {}, "too_large"},
        {"too many pixels", headerOf({9000, 8000}), {}, "too_large"},
        {"the largest allowed", headerOf({8000, 8000}), {}, "damaged"},
        {"the longest allowed side", headerOf({16384, 100}), {}, "damaged"},
        {"a GIF whose screen is 60000 x 60000, around a single pixel",
         QByteArray::fromHex("474946383961"
                             "60ea"
                             "60ea"
                             "000000"
                             "2c"
                             "00000000"
                             "0100"
                             "0100"
                             "00"
                             "02024c0100"
                             "3b"),
         {},
         "too_large"},
        {"marks too large", jpeg, jpegDeclaring({11000, 11000}), "too_large"},
        {"marks damaged", jpeg, jpeg.left(jpeg.size() / 2), "damaged"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const QString source = upload(owner, test.source);
        const QJsonObject reply =
            test.marks.isNull()
                ? runTask(owner, "tasks/segmentation", {{"source_resource_id", source}})
                : runTask(owner, "tasks/watermarks/image",
                          {{"source_resource_id", source}, {"mask_resource_id", upload(owner, test.marks)}});
        EXPECT_EQ(reply["state"], -1);
        EXPECT_EQ(reply["reason"], test.reason);
    }

    // After all those failures the same service still finishes a good picture, and a task that is
    // done carries no reason.
    const QJsonObject done = runTask(owner, "tasks/scale", {{"source_resource_id", upload(owner, jpeg)}});
    EXPECT_EQ(done["state"], 1);
    EXPECT_FALSE(done.contains("reason"));
}

TEST_F(TasksTest, APictureWhoseFileIsNoLongerARegularOneEndsItsTaskAtOnceAndHoldsUpNoOtherRequest)
{
    const QByteArray jpeg = ImageCodec::encodeJpeg(subjectPhoto({80, 60}), 0.9);
    ASSERT_TRUE(writeFile(homePath("elsewhere.jpg"), jpeg));
    const LocalService::Resource piped = addResource(service(), owner.owner(), "a.jpg", jpeg);
    const LocalService::Resource linked = addResource(service(), owner.owner(), "b.jpg", jpeg);
    const QString pipe = service().filePath(piped.file);
    // The row in the database stays and still names the file; only what lies at that path changes,
    // to a pipe here and to a symbolic link below.
    ASSERT_TRUE(QFile::remove(pipe));
    // Opening a pipe to read normally blocks until someone opens it to write, which is how a task
    // could hang.
    ASSERT_EQ(mkfifo(qPrintable(pipe), 0600), 0);
    ASSERT_TRUE(QFile::remove(service().filePath(linked.file)));
    ASSERT_TRUE(QFile::link(homePath("elsewhere.jpg"), service().filePath(linked.file)));
    // Should the service wait on the pipe for a writer, this one lets it go, so that the test ends.
    const auto releasePipe = qScopeGuard([&] {
        // With O_NONBLOCK this fails at once when nobody has the pipe open for reading, so the
        // guard cannot hang itself.
        const int writer = ::open(qPrintable(pipe), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    });
    // Each Wire is a connection of its own, so both tasks are under way before any reply is read.
    std::vector<std::unique_ptr<Wire>> tasks;
    for (const LocalService::Resource& input : {piped, linked}) {
        const QByteArray body = QJsonDocument(QJsonObject{{"source_resource_id", input.id}}).toJson();
        tasks.push_back(std::make_unique<Wire>(service(), headOf("POST /app/glimmer/tasks/segmentation", body.size(),
                                                                 "Authorization: Bearer " + issueToken(owner).toUtf8() +
                                                                     "\r\nContent-Type: application/json\r\n") +
                                                              body));
    }
    std::vector<std::unique_ptr<Wire>> others;
    for (int count = 0; count < 3; ++count)
        others.push_back(
            std::make_unique<Wire>(service(), "GET /base/support/location HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));

    // Read before the tasks' replies, so that a service held up by the pipe fails here within 2 s.
    for (const auto& other : others)
        EXPECT_EQ(other->status(2s), 200);
    for (const auto& task : tasks) {
        ASSERT_EQ(task->status(2s), 200);
        const QJsonObject polled = poll(owner, QJsonDocument::fromJson(task->body())["data"]["task_id"].toInt());
        EXPECT_EQ(polled["state"], -1);
        // The link leads to a good JPEG, so this reason shows that it is refused for being a link
        // and not for its content.
        EXPECT_EQ(polled["reason"], "not_a_picture");
    }
}

TEST_F(TasksTest, AStampIsCutOutOnlyFromAPictureThatHoldsOne)
{
    QImage stamp = solidPicture({300, 300}, Qt::white);
    QPainter painter(&stamp);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(200, 30, 40), 4));
    painter.drawEllipse(QRect(40, 40, 220, 220));
    painter.setFont(QFont("Noto Sans", 28, QFont::Bold));
    painter.drawText(QRect(40, 40, 220, 220), Qt::AlignCenter, "APPROVED");
    // The painter is still in scope, and has to let go of the image before it is encoded.
    painter.end();
    const QString stampId = upload(owner, ImageCodec::encodeJpeg(stamp, 0.9));

    // Type 3 looks for a stamp, and the photo has a subject but no stamp.
    const QJsonObject product = runTask(owner, "tasks/segmentation", {{"source_resource_id", photoId}, {"type", 3}});
    EXPECT_EQ(product["state"], -1);
    EXPECT_EQ(product["reason"], "no_subject");
    EXPECT_FALSE(product.contains("mask"));
    const QJsonObject found = runTask(owner, "tasks/segmentation", {{"source_resource_id", stampId}, {"type", 3}});
    EXPECT_EQ(found["state"], 1);
    EXPECT_EQ(found["type"], 3);
    // The automatic and object types keep cutting out whatever stands out; people are looked for as a stamp is.
    for (const int type : {0, 2})
        EXPECT_EQ(runTask(owner, "tasks/segmentation", {{"source_resource_id", photoId}, {"type", type}})["state"], 1)
            << type;
    // Without the network for people, type 1 cuts out whatever stands out, as types 0 and 2 do,
    // and so succeeds on a photo with nobody in it.
    const QJsonObject people = runTask(owner, "tasks/segmentation", {{"source_resource_id", photoId}, {"type", 1}});
    if (Imaging::hasPersonNetwork()) {
        EXPECT_EQ(people["state"], -1);
        EXPECT_EQ(people["reason"], "no_subject");
    } else {
        EXPECT_EQ(people["state"], 1);
    }
}

TEST_F(TasksTest, ATaskThatRunsOutOfTimeSaysSo)
{
    // Throws in place of the work, so the test need not last as long as a real timeout. The poll
    // gives a fixed reason, not the exception's text.
    scripting().scriptTasks([](const QString&) { throw Imaging::OutOfTime("Ran for 11 s"); });

    const QJsonObject reply = runTask(owner, "tasks/segmentation", {{"source_resource_id", photoId}});

    EXPECT_EQ(reply["state"], -1);
    EXPECT_EQ(reply["reason"], "too_long");
}

TEST_F(TasksTest, OneUsersQueueDoesNotHoldBackAnothersTask)
{
    // The first user's clarity tasks are held until the end; the other's cut-out is not.
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        int held = 0;
        bool isOpen = false;
    };
    // Shared, because the script given to the service may outlive this test's body.
    const auto gate = std::make_shared<Gate>();
    scripting().scriptTasks([gate](const QString& path) {
        if (path != "tasks/scale")
            return;
        std::unique_lock lock(gate->mutex);
        ++gate->held;
        // Waiting frees the mutex, so further tasks can come in and be counted in held.
        gate->changed.wait(lock, [&] { return gate->isOpen; });
        --gate->held;
    });
    // Opens the gate however the test ends, as the held tasks would otherwise never return.
    const auto open = qScopeGuard([gate] {
        const std::lock_guard lock(gate->mutex);
        gate->isOpen = true;
        gate->changed.notify_all();
    });
    // One task more than the machine has threads: with 8 threads, 9 tasks, enough to take them all
    // if nothing limited a single user.
    for (int i = 0; i <= QThread::idealThreadCount(); ++i)
        call(owner, Method::Post, "tasks/scale", {{"source_resource_id", photoId}});

    const Caller other{.id = 8};
    const QString otherPhoto = upload(other, ImageCodec::encodePng(subjectPhoto({80, 60})), "b.png");
    const QString poll =
        "tasks/segmentation/" + start(other, "tasks/segmentation", {{"source_resource_id", otherPhoto}});

    // Waits for this one task alone, as the first user's cannot end while the gate is shut.
    EXPECT_TRUE(waitFor([&] { return call(other, Method::Get, poll)["data"].toObject()["state"] == 1; }));
    // Declared after the guard that opens the gate, and so released before it; the other way
    // round, the guard would lock a mutex that this thread still holds.
    const std::lock_guard lock(gate->mutex);
    // Two of the first user's tasks run, the most that one owner gets, and the rest are still
    // queued.
    EXPECT_EQ(gate->held, 2);
}

TEST_F(TasksTest, ADatabaseKeptBeforeReasonsWereStillTakesTasks)
{
    stopService();
    // The pattern also takes the files that SQLite keeps beside a database, such as its
    // write-ahead log, which do not belong to the new one.
    for (const QString& file : QDir(homePath("service")).entryList({"service.sqlite3*"}))
        QFile::remove(homePath("service/" + file));
    {
        // In a block of its own, so that this connection is closed before the service opens the
        // file.
        LocalService::Database earlier(homePath("service/service.sqlite3"));
        // The table has no column for a reason, so the service has to add one at its start before
        // it can record any.
        earlier.execute("CREATE TABLE tasks (id INTEGER PRIMARY KEY AUTOINCREMENT, owner TEXT, kind TEXT, "
                        "state INTEGER, type INTEGER, answer TEXT, result_id TEXT, thumbnail TEXT)");
        earlier.execute("INSERT INTO tasks (owner, kind, state) VALUES (?, 'tasks/segmentation', -1)", {owner.owner()});
    }
    startService();
    // The fixture's photo went with the old database, so photoId names nothing here.
    const QString photo = upload(owner, ImageCodec::encodeJpeg(subjectPhoto({80, 60}), 0.9));

    const QJsonObject earlier = call(owner, Method::Get, "tasks/segmentation/1");
    EXPECT_EQ(earlier["data"]["state"], -1);
    EXPECT_EQ(runTask(owner, "tasks/segmentation", {{"source_resource_id", photo}})["state"], 1);
    EXPECT_EQ(runTask(owner, "tasks/segmentation", {{"source_resource_id", upload(owner, "")}})["reason"],
              "not_a_picture");
}
