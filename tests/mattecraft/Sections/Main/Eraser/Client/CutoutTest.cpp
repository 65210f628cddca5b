/*
 * Drives the cut-out client through a scripted local service and a test clock. A run decodes the
 * photo, asks for an upload address, uploads, creates a task, polls it, downloads the mask and
 * merges it as the alpha. Progress and completions arrive through callbacks that fill the
 * fixture's two lists. A test sets its scripts first, then starts a run, and then waits or moves
 * time on before it looks at those lists and at the recorded requests and usage events. Requests
 * without a script get the service's own replies.
 */
#include "mattecraft/Sections/Main/Eraser/Client/QFEraserManager.h"

#include "Platform/Core/ImageCodec.h"
#include "Platform/UI/Toast.h"
#include "QFCommonTools/QFNetwork.h"
#include "QFRenderLib/QFCutImageAlpha.h"
#include "mattecraft/Utils/Api/MatteCraftApi.h"
#include "support/Pictures.h"
#include "support/Tools/ToolsFixture.h"

using CutOutType = QFEraserManager::CutOutType;
using CutoutResult = QFEraserManager::CutoutResult;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

// The pixel (80, 60), whose colour is checked below, is the centre.
constexpr QSize kSize(160, 120);
// The anchored end keeps this pattern off addresses that go on after a slash, as the polls' do.
constexpr char kCreate[] = "^POST .*segmentation$";
constexpr char kPoll[] = "^GET .*segmentation/";
constexpr char kMask[] = "^GET /files/";

// What a failure reports up to the creation of the task, and also on a time-out. Failures found
// while polling or fetching the mask report kNamed instead.
const QVariantMap kNameless{{"", ""}};
const QVariantMap kNamed{{"fileName", ""}};

/// The subject with a face on it, where a cut-out asked for people finds one.
QImage faceOnSubject(QSize size)
{
    QImage photo = subjectPhoto(size);
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Scales with the photo: at 480 × 360 the face starts at (201.6, 108) and is 76.8 wide and 108
    // high.
    const QRectF face(size.width() * 0.42, size.height() * 0.3, size.width() * 0.16, size.height() * 0.3);
    painter.setBrush(QColor(225, 180, 150));
    painter.drawEllipse(face);
    painter.setBrush(QColor(40, 30, 30));
    // Both radii come from the width, so the eyes stay round whatever the shape of the photo.
    for (const double x : {0.3, 0.7})
        painter.drawEllipse(QPointF(face.left() + face.width() * x, face.top() + face.height() * 0.4),
                            face.width() * 0.08, face.width() * 0.08);
    return photo;
}

// The envelope reports success, so a case built on this can only fail on the data inside.
Script answer(const QJsonObject& data)
{
    return Script::reply(Reply::success(data));
}

} // namespace

class CutoutTest : public ToolsFixture {
protected:
    // Only starts the run; what it reports arrives while the test lets time or events pass.
    void start(const QByteArray& data) { QFEraserManager::cutout(data, recordProgress(), recordResult()); }

    // Clears earlier results, so that the wait ends with this run's own, but lets progress pile
    // up. It returns at the first completion: a test that must rule out a second one has to run on
    // and check the size of the list. If nothing arrives, value(0) yields a default result instead
    // of reading past the end.
    CutoutResult cutOut(const QByteArray& data)
    {
        results.clear();
        start(data);
        EXPECT_TRUE(runUntil([&] { return !results.isEmpty(); }));
        return results.value(0);
    }

    /// Has every task end at once with this mask.
    void serveMask(const QByteArray& mask, int type = 2)
    {
        // The mask is stored first because the reply has to carry its address.
        script(kPoll,
               answer({{"state", 1}, {"type", type}, {"mask", service().fileUrl(service().storeFile(mask, "png"))}}));
    }

    QFEraserManager::Progress recordProgress()
    {
        return [this](int percent) { progress << percent; };
    }

    // The callback keeps the fixture's address, so a run must not complete after its test has
    // ended.
    QFEraserManager::CutoutCompletion recordResult()
    {
        return [this](const CutoutResult& result) {
            EXPECT_TRUE(isMainThread());
            results << result;
        };
    }

    const QByteArray photo = ImageCodec::encodePng(subjectPhoto(kSize));
    QList<int> progress;
    QList<CutoutResult> results;
};

TEST_F(CutoutTest, APhotoComesBackWithTheServedMaskAsItsAlpha)
{
    // QPointer turns null once the toast is destroyed, which is how the last line sees that it is
    // gone.
    const QPointer toast = Toast::showLoading();

    const CutoutResult result = cutOut(photo);

    ASSERT_TRUE(result.success);
    const QImage cutout = ImageCodec::decode(result.cutoutData);
    const QImage mask = ImageCodec::decode(result.maskData);
    // The served mask only has to cover nearly the same area as the drawn subject, whereas the
    // alpha of the cut-out is then held against the served mask itself.
    EXPECT_GT(maskOverlap(mask, subjectMask(kSize)), 0.95);
    EXPECT_THAT(QFCutImageAlpha::grayImageOfAlpha(cutout), LooksLike(mask));
    EXPECT_THAT(cutout.pixelColor(80, 60), IsColor(kSubjectColor));
    EXPECT_THAT(result.cutoutImage, LooksLike(cutout));
    EXPECT_EQ(result.fileName(), "");
    EXPECT_EQ(result.cutoutType(), CutOutType::Object);

    // The 36 characters are a UUID's 32 hexadecimal digits and 4 hyphens.
    EXPECT_THAT(lastRequest("oss$").json()["filename"][0].toString().toStdString(),
                testing::MatchesRegex("[-0-9A-F]{36}\\.jpg"));
    EXPECT_THAT(requests("^PUT"), SizeIs(1));
    EXPECT_EQ(lastRequest(kCreate).json()["type"], 0);
    EXPECT_EQ(lastRequest(kCreate).value("source_resource_id"), result.fileId());
    // Equal neighbours pass as sorted, and the superset leaves room for steps in between.
    EXPECT_TRUE(std::ranges::is_sorted(progress));
    EXPECT_THAT(progress, testing::IsSupersetOf({5, 70, 99}));
    for (const char* event :
         {"click_addPhoto_uploadPicture_resolution_0_720", "duration_uploadPicture_0_3s", "duration_cutoutPicture_0_3s",
          "duration_downloadPicture_0_3s", "duration_allProcess_0_5s"})
        EXPECT_THAT(usageEvents(event), SizeIs(1)) << event;

    // Longer than the fifty-second limit, so a time-out still armed after the success would show
    // up as a second result.
    runFor(1min);
    EXPECT_THAT(results, SizeIs(1));
    EXPECT_FALSE(toast);
}

TEST_F(CutoutTest, AnotherTypeIsCutWithoutAnotherUpload)
{
    const QByteArray figure = ImageCodec::encodePng(faceOnSubject({480, 360}));
    const QString resourceId = cutOut(figure).fileId().value();

    // A person, since the photo holds no stamp, and is taken for an object where the figure does not reach the bottom.
    QFNetwork::shared().request(MatteCraftApi::CutoutTask(resourceId, int(CutOutType::PerSon)), [&](const auto& reply) {
        // Joins the run at the reply to the task's creation, the step after the upload, so the
        // photo's bytes and resource id are handed over instead of being obtained anew.
        QFEraserManager::didCreateCutoutTask(reply, {}, recordResult(), figure, resourceId, Clock::uptime());
    });

    // This run was not started through cutOut, so the first result is still in the list, ahead of
    // the second.
    ASSERT_TRUE(runUntil([&] { return results.size() == 2; }));
    EXPECT_EQ(results[0].cutoutType(), CutOutType::Object);
    EXPECT_EQ(results[1].cutoutType(), CutOutType::PerSon);
    EXPECT_EQ(results[1].fileId(), resourceId);
    EXPECT_THAT(requests("^PUT"), SizeIs(1));
}

TEST_F(CutoutTest, ALargeSidewaysPhotoIsUploadedReducedAndComposedWholeAndUpright)
{
    // This size is neither the upload's nor the photo's: the mask has to be stretched for the
    // cut-out, while maskData keeps it as served.
    serveMask(ImageCodec::encodePng(subjectMask({8, 100})), 7);

    // Orientation 6 means a quarter turn, so the 4320 × 40 stored pixels are seen as 40 × 4320.
    const CutoutResult result = cutOut(jpegWithOrientation(quadrantPicture({4320, 40}), 6));

    // The long side is brought down to 4096, and the short one follows: 40 × 4096 / 4320 = 37.9,
    // rounded to 38.
    EXPECT_EQ(ImageCodec::sizeOf(lastRequest("^PUT").body), QSize(38, 4096));
    EXPECT_EQ(ImageCodec::sizeOf(result.cutoutData), QSize(40, 4320));
    EXPECT_EQ(ImageCodec::sizeOf(result.maskData), QSize(8, 100));
    EXPECT_FALSE(result.info.contains("cutout_type"));
    EXPECT_THAT(usageEvents("click_addPhoto_uploadPicture_resolution_2k_4k"), SizeIs(1));
}

TEST_F(CutoutTest, ASubjectTooSmallToRefineIsMergedPlainly)
{
    // The subject covers 400 of 19,200 pixels, about 2 percent. The alpha must then look like the
    // served mask, with no refined edge.
    const QImage mask = subjectMask(kSize, {70, 50, 20, 20});
    serveMask(ImageCodec::encodePng(mask));

    EXPECT_THAT(QFCutImageAlpha::grayImageOfAlpha(ImageCodec::decode(cutOut(photo).cutoutData)), LooksLike(mask));
}

TEST_F(CutoutTest, PollsStartASecondApartOrAtOnceAfterASlowReply)
{
    QList<Duration> arrivals;
    const auto running = [&](Duration delay) {
        return Script{delay, [&arrivals, delay](const LocalService::Request&) {
                          // The handler runs when the delay is over, so taking the delay off gives
                          // the moment the poll was sent.
                          arrivals << Clock::uptime() - delay;
                          return Reply::success(QJsonObject{{"state", 2}});
                      }};
    };
    const Duration begin = Clock::uptime();
    // Each script serves one poll, in this order; later polls get the service's own replies.
    for (const Duration delay : {300ms, 1500ms, 0ms})
        script(kPoll, running(delay), 1);

    EXPECT_TRUE(cutOut(photo).success);
    // The first reply takes 300 ms, so the next poll waits for the full second. The second reply
    // comes 1500 ms after 1 s, when the next poll is already due, so that one leaves at once, at
    // 2.5 s. The fourth is then due at 3.5 s, inside the range of the event below.
    EXPECT_THAT(arrivals, ElementsAre(begin, begin + 1s, begin + 2500ms));
    EXPECT_THAT(usageEvents("duration_cutoutPicture_3_5s"), SizeIs(1));
}

TEST_F(CutoutTest, WhateverGoesWrongTheRunCompletesOnce)
{
    struct Case {
        QString pattern;
        Script script;
        QString logLine;
        QString event;
        QVariantMap info;
    };
    const QString noMask = "遍历任务结果失败 没有获取到mask图片的URL";
    // Also picks out, in the loop, the rows whose result must be flagged as empty.
    const QString empty = "抠图结果为空";
    const auto maskOf = [](const QColor& level) {
        return Script::reply(Reply::content(ImageCodec::encodePng(solidPicture(kSize, level)), "image/png"));
    };
    // The rows follow the run from the upload address to the mask. Several replies are well formed
    // but hold the wrong kind of value: a task_id of "12" or a state of "1" is a text where a
    // number is due, and is refused rather than converted. A mask address with the file scheme
    // counts as no address at all.
    const Case cases[] = {
        {"oss$", Script::fail(), "抠图流程出错，错误: ", "removeFail_isGetpassport", kNameless},
        {"^PUT", Script::drop(), "抠图流程出错，错误: ", "removeFail_isUploadFailed", kNameless},
        {"^PUT", answer({{"size", 1}}), "错误: resourceId不存在", "removeFail_isUploadFailed", kNameless},
        {kCreate, Script::reply(Reply::failure(429, "busy")), "创建抠图任务出错 busy", "removeFail_isCreateFailed",
         kNameless},
        {kCreate, answer({{"task_id", "12"}}), "创建抠图任务后的数据解析失败", "removeFail_isCreateFailed", kNameless},
        {kPoll, Script::nonsense(), "遍历任务结果失败 服务端出错", "removeFail_isReadfailed", kNamed},
        {kPoll, answer({{"state", "1"}}), "遍历任务结果后的数据解析失败", "removeFail_isReadfailed", kNamed},
        {kPoll, answer({{"state", -3}}), "ERROR- 抠图流程出错：遍历任务结果失败 status为-1", "removeFail_isReadfailed",
         kNamed},
        {kPoll, answer({{"state", 1}, {"mask", service().url()}}), noMask, "removeFail_isDownloadFailed", kNamed},
        {kPoll, answer({{"state", 1}, {"mask", "file:///etc/passwd"}, {"type", 1}}), noMask,
         "removeFail_isDownloadFailed", kNamed},
        {kMask, Script::stall(), "mask图片下载失败 ", "removeFail_isDownloadFailed", kNamed},
        {kMask, Script::reply(Reply::content(photo.left(photo.size() / 2), "image/png")), "图片合成失败", "", kNamed},
        {kMask, maskOf(Qt::black), empty, "", kNamed},
        // Traces of a subject, but nothing of it even half opaque.
        {kMask, maskOf(QColor(40, 40, 40)), empty, "", kNamed},
    };
    for (const Case& failure : cases) {
        SCOPED_TRACE(qPrintable(failure.pattern + ' ' + failure.logLine));
        // Log and events pile up over the rows, so each row notes where they stand and judges only
        // what it adds.
        const qsizetype logged = logText().size();
        const qsizetype events = usageEvents(failure.event).size();
        // Without this, the previous row's failure would strike again, often before this row's
        // step is reached.
        scripting().clear();
        script(failure.pattern, failure.script);

        const CutoutResult result = cutOut(photo);
        // The result is already in; the extra minute gives a late time-out or a second completion
        // the chance to show.
        advance(1min);
        settle();

        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.isEmpty, failure.logLine == empty);
        EXPECT_EQ(result.info, failure.info);
        EXPECT_THAT(results, SizeIs(1));
        EXPECT_TRUE(logText().mid(logged).contains(failure.logLine));
        EXPECT_TRUE(failure.event.isEmpty() || usageEvents(failure.event).size() == events + 1);
    }
    EXPECT_THAT(usageEvents("removeFail_isGetpassport").value(0).keys(), ElementsAre("DNS", "IP", "TIME", "error"));
    // Of the masks that reached their download's end, the one that stalled was no picture; the empty ones were.
    EXPECT_THAT(usageEvents("duration_downloadPicture_0_3s"), SizeIs(2));
    EXPECT_THAT(usageEvents("duration_downloadPicture_25s_"), IsEmpty());
}

TEST_F(CutoutTest, WhatIsNoPictureFailsBeforeAnyRequest)
{
    EXPECT_EQ(cutOut("no picture").info, kNameless);
    // The declared size comes to 121 million pixels, and is turned down just as the text is.
    EXPECT_EQ(cutOut(jpegDeclaring({11000, 11000})).info, kNameless);
    // One unreadable photo fails the whole batch, with a single completion.
    QFEraserManager::batchCutout({photo, "no picture"}, {"a.jpg", "b.jpg"}, {}, recordResult());

    runFor(1min);
    // One from the second cutOut, which cleared the list before it, and one from the batch.
    EXPECT_THAT(results, SizeIs(2));
    EXPECT_THAT(requests(), testing::IsEmpty());
    // Comes from the batch's first photo, the only readable one in this test.
    EXPECT_THAT(usageEvents("click_addPhoto_uploadPicture_resolution_0_720"), SizeIs(1));
}

TEST_F(CutoutTest, ATaskThatNeverEndsFailsOnceJustAfterFiftySecondsAndIsPolledNoMore)
{
    script(kPoll, answer({{"state", 0}}));
    start(photo);

    runFor(50s);
    EXPECT_THAT(results, testing::IsEmpty());
    runFor(1s);
    ASSERT_THAT(results, SizeIs(1));
    EXPECT_EQ(results[0].info, kNameless);
    EXPECT_THAT(usageEvents("removeFail_isTimeout"), SizeIs(1));

    const qsizetype polls = requests(kPoll).size();
    // A poll that still went out would now get the service's own reply and could complete the run
    // again.
    scripting().clear();
    runFor(10s);
    EXPECT_THAT(requests(kPoll), SizeIs(polls));
    EXPECT_THAT(results, SizeIs(1));
}

TEST_F(CutoutTest, ADownloadThatTheTimeOutCancelsIsNotReportedAgain)
{
    // Forty polls a second apart put the download at about 40 s, so the limit strikes while the
    // mask is stalled.
    script(kPoll, answer({{"state", 0}}), 40);
    script(kMask, Script::stall());
    start(photo);

    // Thirty seconds past the limit leave time for the cancelled download's own failure to come
    // in.
    runFor(80s);

    EXPECT_THAT(requests(kMask), SizeIs(1));
    EXPECT_THAT(results, SizeIs(1));
    EXPECT_THAT(usageEvents("removeFail_isDownloadFailed"), testing::IsEmpty());
}

TEST_F(CutoutTest, ABatchSendsNoTypeAndReportsEachPhotoByNameAsItEnds)
{
    // Holds back the task whose address ends in 1, so that the two photos do not end together.
    script(kPoll + QString("1$"), answer({{"state", 0}}), 3);
    const QByteArray second = ImageCodec::encodePng(subjectPhoto({90, 100}));

    QFEraserManager::batchCutout({photo, second}, {"a.jpg", "b.jpg"}, {}, recordResult());

    ASSERT_TRUE(runUntil([&] { return results.size() == 2; }));
    QMap<QString, QSize> sizes;
    // Keyed by name, since the photos may end in either order; their different sizes would reveal
    // swapped names.
    for (const CutoutResult& result : results)
        sizes[result.fileName().value()] = result.cutoutImage.size();
    EXPECT_EQ(sizes, (QMap<QString, QSize>{{"a.jpg", kSize}, {"b.jpg", {90, 100}}}));
    // Both photos share one request for upload addresses.
    EXPECT_THAT(requests("oss$"), SizeIs(1));
    EXPECT_FALSE(lastRequest(kCreate).json().contains("type"));
}

TEST_F(CutoutTest, PhotosAreResizedForEditingAndKeptInTemporaryFiles)
{
    const auto resized = [&](const QByteArray& data) {
        return resultOf<std::optional<QByteArray>>([&](auto done) { QFEraserManager::resizeForUpload(data, done); });
    };
    // Seen upright the photo is 30 × 3000; with the long side cut to 2000 the short one becomes 30
    // × 2000 / 3000 = 20.
    EXPECT_EQ(ImageCodec::sizeOf(resized(jpegWithOrientation(quadrantPicture({3000, 30}), 6)).value()),
              QSize(20, 2000));
    EXPECT_EQ(resized("no picture"), std::nullopt);

    const QString written = QFEraserManager::saveTempPNG(quadrantPicture(kSize));
    const QString unwritten = QFEraserManager::saveTempPNG(QImage());
    EXPECT_THAT(written.toStdString(), testing::MatchesRegex(".*/temp/[0-9a-f]{32}\\.png"));
    EXPECT_THAT(ImageCodec::decodeFile(written), LooksLike(quadrantPicture(kSize)));
    EXPECT_FALSE(QFile::exists(unwritten));
    // The path of the null image is listed although no file was written, so whoever goes through
    // the list must expect missing files.
    EXPECT_THAT(QFEraserManager::shared().mutableEraserImageFilePaths, ElementsAre(written, unwritten));
}
