#include "LocalService/Resources.h"
#include "Platform/Core/Http.h"
#include "Platform/Core/ImageCodec.h"
#include "support/Pictures.h"
#include "support/Service/ServiceFixture.h"

#include <QDir>

using Http::Method;
using LocalService::Caller;

class TasksTest : public ServiceFixture {
protected:
    QJsonObject call(const Caller& caller, Method method, const QString& path, const QJsonObject& body = {})
    {
        Http::Request request{method, QUrl(service().url("/app/glimmer/" + path))};
        request.setHeader("Authorization", "Bearer " + issueToken(caller).toUtf8());
        if (method != Method::Get)
            request.setJsonBody(body);
        return resultOf<Http::Response>([&](auto done) { Http::Client::shared().send(request, done); }).json();
    }

    QJsonObject cutOut(const Caller& caller, int type = 0)
    {
        const QJsonObject reply =
            call(caller, Method::Post, "tasks/segmentation", {{"source_resource_id", photoId}, {"type", type}});
        settle();
        return reply;
    }

    QJsonArray files(const Caller& caller, int page = 1)
    {
        const QJsonObject reply = call(caller, Method::Get, "my/resources?per_page=2&page=" + QString::number(page));
        return reply["data"]["data"].toArray();
    }

    QJsonObject poll(const Caller& caller, int task)
    {
        return call(caller, Method::Get, "tasks/segmentation/" + QString::number(task))["data"].toObject();
    }

    QString pathOf(const QJsonValue& url) { return service().filePath(QUrl(url.toString()).fileName()); }

    const Caller owner{.id = 7};
    const Caller stranger{.id = 7, .isGuest = true};
    const QString photoId =
        addResource(service(), owner.owner(), "a.png", ImageCodec::encodePng(subjectPhoto({80, 60}))).id;
};

TEST_F(TasksTest, NobodyElseCanUseSeeOrDeleteAUsersPictures)
{
    EXPECT_EQ(cutOut(stranger)["status"], 404);
    EXPECT_EQ(cutOut(owner, 4)["status"], 400);
    EXPECT_EQ(cutOut(owner)["status"], 200);

    EXPECT_EQ(call(owner, Method::Get, "tasks/segmentation/1")["status"], 200);
    EXPECT_EQ(call(owner, Method::Get, "tasks/scale/1")["status"], 404);
    EXPECT_EQ(call(stranger, Method::Get, "tasks/segmentation/1")["status"], 404);
    EXPECT_TRUE(files(stranger).isEmpty());
    call(stranger, Method::Delete, "resources", {{"ids", QJsonArray{files(owner).at(0)["resource_id"]}}});
    EXPECT_EQ(files(owner).size(), 1);
}

TEST_F(TasksTest, ResultsAreListedNewestFirstInPagesAndDeletedWithTheirFiles)
{
    for (int i = 0; i < 3; ++i)
        cutOut(owner);
    const QJsonValue newest = files(owner).at(0);
    const QString picture = pathOf(newest["resource"]["image_original_url"]);
    const QString thumbnail = pathOf(newest["resource"]["image_thumb_url"]);

    EXPECT_EQ(newest["task_id"], "3");
    EXPECT_EQ(files(owner, 2).size(), 1);
    EXPECT_EQ(files(owner, 2).at(0)["task_id"], "1");
    EXPECT_THAT(ImageCodec::decodeFile(picture).pixelColor(40, 30), IsColor(kSubjectColor));
    EXPECT_EQ(ImageCodec::decodeFile(thumbnail).pixelColor(1, 1).alpha(), 0);

    call(owner, Method::Delete, "resources", {{"ids", QJsonArray{newest["resource_id"], "unknown"}}});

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
    cutOut(owner);
    EXPECT_EQ(poll(owner, 2)["state"].toInt(), -1);
    // A kill leaves a task running, and what it had stored.
    service().database().execute("INSERT INTO tasks (owner, kind, state) VALUES (?, 'tasks/segmentation', 0)",
                                 {owner.owner()});
    const QString cutOff = service().filePath(service().storeFile("cut off", "png"));

    stopService();
    startService();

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
    EXPECT_THAT(QDir(service().filePath({})).entryList(QDir::Files), testing::UnorderedElementsAreArray(named));
    EXPECT_EQ(named.size(), 4) << "The photo, and the mask, cut-out and thumbnail of the first task";
}
