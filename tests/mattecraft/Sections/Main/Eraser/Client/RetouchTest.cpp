/*
 * Runs portrait clarity and mark removal against the scripted service, from the upload through a
 * created task and its polls to the address of the finished picture. The helpers turn the
 * completion callbacks into return values, where an empty optional means failure, so that each
 * test reads as a sequence of calls. A scripted answer stays in force for the calls after it,
 * which makes the order inside a test matter.
 */
#include "mattecraft/Sections/Main/Eraser/Client/QFEraserManager.h"

#include "Platform/Core/ImageCodec.h"
#include "support/Pictures.h"
#include "support/Tools/ToolsFixture.h"

#include <QRegularExpression>

using testing::SizeIs;

class RetouchTest : public ToolsFixture {
protected:
    using Outcome = std::optional<QUrl>;

    Outcome clarify(const QByteArray& data)
    {
        return resultOf<Outcome>([&](auto done) { QFEraserManager::enhancePortrait(data, {}, done, Clock::uptime()); });
    }

    Outcome removeMarks(const QList<QByteArray>& images)
    {
        return resultOf<Outcome>(
            [&](auto done) { QFEraserManager::removeWatermark(images, {}, done, Clock::uptime()); });
    }

    // Reads the file from the service's store by the last part of the address; on a failed run
    // value() throws.
    QImage pictureAt(const Outcome& url) { return ImageCodec::decodeFile(service().filePath(url.value().fileName())); }

    void answer(const QString& pattern, const QJsonObject& data)
    {
        script(pattern, Script::reply(Reply::success(data)));
    }

    const QByteArray photo = ImageCodec::encodePng(subjectPhoto({80, 60}, {30, 20, 20, 20}));
    // Reaches 2 pixels beyond the subject on each side: 28 to 52 across, against 30 to 50.
    const QByteArray mask = ImageCodec::encodeJpeg(subjectMask({80, 60}, {28, 18, 24, 24}), 0.95);
};

TEST_F(RetouchTest, BothRoadsYieldTheAddressOfTheFinishedPicture)
{
    const Outcome clear = clarify(photo);
    EXPECT_THAT(pictureAt(clear).pixelColor(40, 30), IsColor(kSubjectColor, 4));
    // The photo goes up byte for byte, not encoded again.
    EXPECT_TRUE(lastRequest("^PUT").body == photo);
    EXPECT_TRUE(logText().contains("INFO- " + clear->toString()));

    // The same pixel, in the middle of the marked area, no longer has the subject's colour.
    EXPECT_THAT(pictureAt(removeMarks({photo, mask})).pixelColor(40, 30), IsColor({216, 225, 235}, 8));
}

TEST_F(RetouchTest, AStuckTaskFailsAtTheFirstReplyAfterTwentySeconds)
{
    answer("^GET .*scale/", {{"state", 0}});
    const Duration start = Clock::uptime();

    EXPECT_FALSE(clarify(photo));

    EXPECT_EQ(Clock::uptime() - start, 20s);
    // One poll at the start and one after each of the twenty seconds.
    EXPECT_THAT(requests("^GET .*scale/"), SizeIs(21));
    EXPECT_FALSE(logText().contains("ERROR-"));
}

TEST_F(RetouchTest, EachStillRunningReplyIsToldOnTheConsoleInSecondsOfTheWallClock)
{
    answer("^GET .*tasks/watermarks", {{"state", 0}});
    const auto seconds = [](const QDateTime& time) {
        // The shortest text that reads back as the same double, which lets the differences below
        // be compared exactly.
        return QString::number(time.toMSecsSinceEpoch() / 1000.0, 'f', QLocale::FloatingPointShortest);
    };
    const QString start = seconds(Clock::now());

    testing::internal::CaptureStdout();
    EXPECT_FALSE(removeMarks({photo, mask}));
    const QStringList lines =
        QString::fromStdString(testing::internal::GetCapturedStdout()).split('\n', Qt::SkipEmptyParts);

    // Each reply is told once as it comes, and again just before the next request.
    ASSERT_THAT(lines, SizeIs(2 * 21 - 1));
    const QRegularExpression line(R"(^---([0-9.]+)---([0-9.]+)----([0-9.e-]+)$)");
    for (const QString& text : lines) {
        const QRegularExpressionMatch parts = line.match(text);
        ASSERT_TRUE(parts.hasMatch()) << text.toStdString();
        EXPECT_EQ(parts.captured(1), start);
        EXPECT_EQ(parts.captured(2).toDouble() - parts.captured(1).toDouble(), parts.captured(3).toDouble());
    }
    // A line splits at "---" into nothing, the start, the present time and the rest, so index 2 is
    // the time of the last reply.
    EXPECT_EQ(lines.last().section("---", 2, 2), seconds(Clock::now()));
}

TEST_F(RetouchTest, OnlyClarityTakesATextAsTaskIdAndItCannotLeaveItsPath)
{
    answer("^POST .*tasks/", {{"task_id", "../a?b"}});
    EXPECT_FALSE(clarify(photo));
    // The slash and the question mark are escaped, which keeps the id within one path segment. The
    // id ".." has nothing to escape and is refused below.
    EXPECT_EQ(lastRequest().target, "/app/glimmer/tasks/scale/..%2Fa%3Fb");

    // Leaves only the requests of the next two runs for the check that nothing was polled.
    scripting().forgetRequests();
    answer("^POST .*tasks/", {{"task_id", ".."}});
    EXPECT_FALSE(clarify(photo));
    // Removal wants a number here and refuses even a text made of digits.
    answer("^POST .*tasks/", {{"task_id", "12"}});
    EXPECT_FALSE(removeMarks({photo, mask}));
    EXPECT_THAT(requests("^GET"), testing::IsEmpty());
    EXPECT_TRUE(logText().contains("人像清晰创建task流程出错：创建人像清晰任务后的数据解析失败"));
    EXPECT_TRUE(logText().contains("消除创建task流程出错：创建消除任务后的数据解析失败"));
}

TEST_F(RetouchTest, FailuresCompleteOnce)
{
    EXPECT_FALSE(removeMarks({}));
    EXPECT_FALSE(clarify("no picture"));
    EXPECT_TRUE(logText().contains("人像清晰流程出错：遍历任务结果失败 status为-1"));

    // A finished state without an address still has to end as a failure.
    answer("^GET .*tasks/", {{"state", 1}});
    EXPECT_FALSE(removeMarks({photo}));
    EXPECT_TRUE(logText().contains("消除流程出错：遍历任务结果失败 没有获取到mask图片的URL"));

    answer("^PUT", {{"size", 1}});
    EXPECT_FALSE(removeMarks({photo, mask}));
    settle();
    // Counts the events of the whole test, not of the last call alone.
    EXPECT_THAT(usageEvents("removeFail_isUploadFailed"), SizeIs(2));
}
