/*
 * Uploads files to object storage through a local service, covering the grant, the signed PUT and
 * the reading of the callback's reply. A grant is asked for first, then each file is put with the
 * credentials it carries. Batch cases gather results in a shared list that is read once everything
 * has settled, while single-step cases wait for one result directly. Scripts refuse, stall or drop
 * chosen requests to show which files are affected and what is retried.
 */
#include "QFCommonTools/QFOSSManager.h"

#include "LocalService/Resources.h"
#include "Platform/Core/Folders.h"
#include "Platform/Core/ObjectStorage.h"
#include "support/Tools/ToolsFixture.h"

using enum QFOSSErrorType;
using testing::ElementsAre;

class QFOSSManagerTest : public ToolsFixture {
protected:
    using Outcome = std::optional<QFOSSErrorType>;

    void startBatch(const QStringList& names, const QList<QFOSSFileConvertible>& files)
    {
        QFOSSManager::uploadFilesToOSSByModel(kDomain, QFOSSManager::kAuthorizationPath, names, files, {}, {},
                                              collect());
    }

    QFOSSManager::Completion<QFOSSModel> collect()
    {
        // The callback keeps a pointer to the fixture and may run many times, once per reported
        // result, so the test must settle before it ends.
        return [this](const QFOSSResult<QFOSSModel>& result) { results.push_back(result); };
    }

    // Waits for open work, then empties the list while reading it, so the next batch in the same
    // test starts from nothing. A stored file appears as an empty optional, a failure as its error
    // type.
    std::vector<Outcome> takeOutcomes()
    {
        settle();
        std::vector<Outcome> outcomes;
        for (const auto& result : std::exchange(results, {}))
            outcomes.push_back(result ? Outcome() : result.error().errorType);
        return outcomes;
    }

    QFOSSAuthModel grant(const QString& name = "a.jpg")
    {
        // The result is dereferenced unchecked, so this helper is for cases where the service
        // grants the upload.
        return *resultOf<QFOSSResult<QFOSSAuthModel>>(
            [&](auto done) { QFOSSManager::ossAuthorization(kDomain, {}, {name}, done); });
    }

    // Performs the PUT alone with a grant from the caller, who can alter its endpoint first.
    QFOSSResult<QFOSSModel> put(const QFOSSAuthModel& grant, const QString& name = "a.jpg",
                                const QFOSSManager::Options& options = {})
    {
        return resultOf<QFOSSResult<QFOSSModel>>(
            [&](auto done) { QFOSSManager::uploadSingleFile(grant, kBytes, name, options, {}, done); });
    }

    QStringList writePhotos(int count)
    {
        QStringList paths;
        for (int index = 0; index < count; ++index) {
            // The first file has no extension while its folder has a dot in its name, so an
            // extension must be looked for in the file name, not in the whole path. Each file
            // holds its own index as content.
            paths << homePath(QString("my.photos/%1%2").arg(index).arg(index == 0 ? "" : ".png"));
            EXPECT_TRUE(writeFile(paths.last(), QByteArray::number(index)));
        }
        return paths;
    }

    const QFBaseDomainType kDomain = QFBaseDomainType::glimmer();
    const QByteArray kBytes = "pixels";
    const Outcome kStored;
    std::vector<QFOSSResult<QFOSSModel>> results;
};

TEST_F(QFOSSManagerTest, PathsUploadInGrantsOfTen)
{
    // A later report overwrites an earlier one, so the map ends with the last fraction of each
    // file.
    QMap<int, float> progress;
    QFOSSManager::uploadFiles(
        kDomain, QFOSSManager::kAuthorizationPath, writePhotos(25), {},
        [&](float fraction, int index) { progress[index] = fraction; }, collect());
    settle();

    std::vector<qsizetype> grantSizes;
    for (const auto& request : requests("authorizations/oss"))
        grantSizes.push_back(request.json()["filename"].toArray().size());
    // A grant covers at most ten files, so 25 paths need three requests.
    EXPECT_THAT(grantSizes, ElementsAre(10, 10, 5));
    ASSERT_EQ(results.size(), 25);
    for (int index = 0; index < 25; ++index) {
        // Looks up the stored record by the returned id, which ties each result to the content of
        // its own source file.
        const auto stored = LocalService::findResource(service(), results[index]->resourceId.value());
        EXPECT_EQ(results[index]->index, index);
        EXPECT_EQ(*readFile(service().filePath(stored->file)), QByteArray::number(index));
        // The stored name has 36 characters before its extension. A file without an extension is
        // stored as .jpg.
        EXPECT_EQ(stored->name.mid(36), index == 0 ? ".jpg" : ".png");
        EXPECT_EQ(progress[index], 1);
    }
    EXPECT_TRUE(logText("NetLog").contains(R"("access_key_secret":***)"));
}

TEST_F(QFOSSManagerTest, ARefusedGrantOrAStoppedPathFailsOnlyItsOwnFiles)
{
    // Refuses just the first grant, the one for files 0 to 9.
    script("authorizations", Script::fail(), 1);
    QFOSSManager::uploadFiles(kDomain, QFOSSManager::kAuthorizationPath, writePhotos(13), {}, {}, collect());
    // Index 11 counts over the whole call, not within the second grant, and the stop comes before
    // the pending work is run.
    QFOSSManager::stopTask(11);
    settle();

    EXPECT_EQ(results.at(9).error().code, 400);
    EXPECT_EQ(results.at(11).error().index, 11);
    std::vector<Outcome> expected(10, authFailed);
    // Ten refused files come first, then file 10 is stored, 11 is cancelled and 12 is stored.
    expected.insert(expected.end(), {kStored, cancel, kStored});
    EXPECT_EQ(takeOutcomes(), expected);
}

TEST_F(QFOSSManagerTest, ABatchAlwaysReports)
{
    // Eleven files exceed the limit of a batch, and the next call has two names for one file. Each
    // reports a single failure without sending a request.
    startBatch(QStringList(11, "a.jpg"), QList<QFOSSFileConvertible>(11, kBytes));
    startBatch({"a.jpg", "b.jpg"}, {kBytes});
    EXPECT_THAT(takeOutcomes(), ElementsAre(taskCreateFailed, taskCreateFailed));
    EXPECT_TRUE(requests().isEmpty());

    // A missing file fails alone: the second one, given as a file URL, is still stored.
    startBatch({"a.jpg", "b.png"}, {homePath("missing"), QUrl::fromLocalFile(writePhotos(1).first())});
    EXPECT_THAT(takeOutcomes(), ElementsAre(fileNotExist, kStored));

    bearerToken() = "stale";
    startBatch({"a.jpg", "b.jpg"}, {kBytes, kBytes});
    // A refused grant is reported once for the batch, not once per file.
    EXPECT_THAT(takeOutcomes(), ElementsAre(authFailed));
}

TEST_F(QFOSSManagerTest, StoppingSparesTheRunningPutAndTheNextBatch)
{
    // Holds the first PUT open, so that the stop arrives while one file is running and two are
    // waiting.
    script("^PUT", Script::stall(), 1);
    startBatch({"a.jpg", "b.jpg", "c.jpg"}, {kBytes, kBytes, kBytes});
    settle();
    QFOSSManager::stopAllTasks();
    // The running PUT was not aborted, so once released it completes as stored.
    scripting().release();
    EXPECT_THAT(takeOutcomes(), ElementsAre(kStored, cancel, cancel));

    startBatch({"a.jpg"}, {kBytes});
    EXPECT_THAT(takeOutcomes(), ElementsAre(kStored));
}

TEST_F(QFOSSManagerTest, OnlyANetworkFailureIsRetriedOnTheAccelerationHost)
{
    // The normal endpoint refuses connections, but the acceleration address in the grant still
    // works, so the upload succeeds. Emptying that address takes the second chance away.
    QFOSSAuthModel unreachable = grant();
    unreachable.endpoint = "127.0.0.1:1";
    EXPECT_TRUE(put(unreachable));
    unreachable.accelerate = "";
    EXPECT_EQ(put(unreachable).error().errorType, uploadFailed);

    // A dropped connection is tried twice. An answer that reports failure is final after one
    // attempt.
    for (const auto& [failure, attempts] : {std::pair(Script::drop(), 2), std::pair(Script::fail(), 1)}) {
        script("^PUT", failure);
        // Forgets the PUTs of the previous round, so the count belongs to this kind of failure
        // alone.
        scripting().forgetRequests();
        EXPECT_TRUE(put(grant()).error().message.startsWith("OSS文件上传失败: [objectKey: "));
        EXPECT_EQ(requests("^PUT").size(), attempts);
    }
}

TEST_F(QFOSSManagerTest, TheCallbackCarriesOurVariablesAndItsReplyIsReadLeniently)
{
    // The size arrives as text and is left empty, while the numeric type is read. Neither that nor
    // the absent id makes the upload fail.
    script("^PUT", Script::body(R"({"data":{"size":"6","type":1}})"));
    const QFOSSModel record = *put(grant("a b.jpg"), "a b.jpg", {.extra = {{"note", "c d"}}});

    EXPECT_EQ(record.type, 1);
    EXPECT_FALSE(record.size || record.resourceId);
    const auto callback = Json::parseObject(QByteArray::fromBase64(lastRequest().header("x-oss-callback").toUtf8()));
    // The file name is percent-encoded, whereas the extra value "c d" is passed on as it stands.
    EXPECT_EQ(callback->value("callbackBody"), "object=${object}&size=${size}&x:filename=a%20b.jpg&x:note=c d");

    // Uploads one file and expects a map from file name to resource id, so unlike the model form
    // this one cannot do without the id.
    const auto byName = [this] {
        return resultOf<QFOSSResult<QMap<QString, QString>>>(
            [&](auto done) { QFOSSManager::uploadFilesToOSSByDic(kDomain, {}, {"a.jpg"}, {kBytes}, {}, {}, done); });
    };
    EXPECT_EQ(byName().error().message, "resourceId不存在");
    script("^PUT", Script::body(R"({"status":200})"));
    EXPECT_TRUE(byName().error().message.contains("响应数据解析失败"));
    // Without scripts the service answers by itself again, and the id it returns can be looked up.
    scripting().clear();
    EXPECT_TRUE(LocalService::findResource(service(), byName()->value("a.jpg")));
}

TEST_F(QFOSSManagerTest, TheServiceRefusesAWrongSignatureAForeignKeyAndASpentGrant)
{
    const QFOSSAuthModel granted = grant();
    const auto& [id, secret, token, expiration] = *granted.credential;
    const auto status = [&, id = *id, token = *token](const QString& key, const QString& objectKey) {
        // The signing key and object key come from the caller while bucket, id and token stay
        // those of the grant, so each check changes one thing.
        const ObjectStorage::Client client{service().url(), {id, key, token}};
        const auto reply = resultOf<Result<QByteArray>>([&](auto done) {
            client.put({*granted.bucket, objectKey, kBytes}, done);
        });
        return reply ? 200 : reply.error().code;
    };

    EXPECT_EQ(status(*secret, granted.objects->first()), 200);
    EXPECT_EQ(status("wrong", granted.objects->first()), 403);
    EXPECT_EQ(status(*secret, "user:9/a.jpg"), 403);
    // The same request that was accepted above is refused an hour later because the grant has
    // expired.
    advance(1h);
    EXPECT_EQ(status(*secret, granted.objects->first()), 403);
}

TEST(ObjectStorageTest, ANamedEndpointHasTheBucketInItsHost)
{
    const ObjectStorage::Client client{"https://storage.example.com"};

    EXPECT_EQ(client.request({"photos", "a/b c.jpg"}).url.toEncoded(),
              "https://photos.storage.example.com/a/b%20c.jpg");
    EXPECT_TRUE(client.request({"elsewhere.org/", "a.jpg"}).url.isEmpty());
}
