// The roads of the single photo, the re-cut and the batch.
#include "mattecraft/Sections/Main/Eraser/Client/CutoutEvents.h"
#include "mattecraft/Sections/Main/Eraser/Client/QFEraserManager.h"
#include "mattecraft/Sections/Main/Eraser/Client/TaskReplies.h"
#include "mattecraft/Sections/Main/Eraser/Client/Upload.h"
#include "mattecraft/Sections/Main/Eraser/Client/Watchdog.h"

#include "Platform/Core/Background.h"
#include "Platform/Core/ImageCodec.h"
#include "Platform/Core/ImageDownloader.h"
#include "Platform/UI/Toast.h"
#include "QFCommonBridge/Log/LogServices.h"
#include "QFCommonTools/QFNetwork.h"
#include "QFRenderLib/QFCutImageAlpha.h"
#include "QFRenderLib/QFPhotoRenderTools.h"
#include "mattecraft/Sections/Main/Eraser/Matte/OpenCVWrapper.h"
#include "mattecraft/Utils/Api/MatteCraftApi.h"
#include "mattecraft/Utils/Events/QFEraserBehaviorLog.h"

#include <QCoreApplication>
#include <QRandomGenerator>

namespace {

using CutoutResult = QFEraserManager::CutoutResult;
using Event = QFEraserBehaviorLog::Event;
using Log = QFCommonBridge::QFLocalLog;

constexpr QSize kUploadSize(4096, 4096);
constexpr double kUploadQuality = 0.9;
constexpr Duration kDownloadTimeLimit = 25s;

/// One call of a road. After its time-out it is deaf to whatever is still under way.
class Run {
public:
    Run(QFEraserManager::Progress progress, QFEraserManager::CutoutCompletion completion)
        : m_progress(std::move(progress)), m_completion(std::move(completion))
    {
    }

    bool hasTimedOut() const { return m_hasTimedOut; }

    // Silent after the time-out, so late progress cannot follow the reported failure.
    void report(int percent) const
    {
        if (!m_hasTimedOut)
            notify(m_progress, percent);
    }

    // Does not look at the time-out itself, so a caller that runs after a wait must have checked
    // it. In a batch it is called once for each photo that comes to an end.
    void complete(const CutoutResult& result) const { notify(m_completion, result); }
    // Gives no "fileName", so the receiver of a batch cannot tell whether one photo failed or all
    // of them.
    void failWithoutName() const { complete({.info = {{"", ""}}}); }

    void timeOut()
    {
        // Set before the completion is called, so that nothing still under way can report after
        // it.
        m_hasTimedOut = true;
        failWithoutName();
    }

private:
    QFEraserManager::Progress m_progress;
    QFEraserManager::CutoutCompletion m_completion;
    bool m_hasTimedOut = false;
};

// Tells three failures apart: a picture that did not decode, a cut-out with nothing in it, and one
// that could not be encoded.
struct Composition {
    /// Whether both pictures decoded.
    bool isDecoded = false;
    /// Success only says that the result could be encoded too. A mask that leaves nothing of the photo opaque gives
    /// an empty one, which is a failure on every road.
    CutoutResult result;
};

// Runs in the background, so it works only on its arguments and returns everything by value.
Composition composed(const QByteArray& photoData, const QByteArray& maskData)
{
    const QImage photo = ImageCodec::decode(photoData);
    const QImage download = ImageCodec::decode(maskData);
    if (photo.isNull() || download.isNull())
        return {};
    // The photo and the mask must match pixel by pixel. Keeping the aspect ratio could miss by a
    // row: a mask of 2048 x 1365 for a photo of 4096 x 2731 would become 4096 x 2730.
    const QImage mask = download.scaled(photo.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const auto refined = OpenCVWrapper::openCVConvert(photo, mask);
    // Without a refined result the plain merge of photo and mask takes its place, so a failed
    // refinement does not fail the cut-out.
    const QImage cutout =
        refined ? refined->image.convertToFormat(QImage::Format_ARGB32) : QFPhotoRenderTools::mergedImage(photo, mask);
    if (!QFCutImageAlpha::showsAnything(cutout))
        return {.isDecoded = true, .result = {.isEmpty = true}};
    const QByteArray png = ImageCodec::encodePng(cutout);
    // `maskData` holds the bytes as they were downloaded, while `maskImage` is already scaled to
    // the photo.
    return {
        true,
        {.success = !png.isEmpty(), .cutoutData = png, .maskData = maskData, .cutoutImage = cutout, .maskImage = mask}};
}

/// One uploaded photo, from its task to its cut-out. The step that is under way keeps it alive.
class Segmentation : public std::enable_shared_from_this<Segmentation> {
public:
    struct Photo {
        /// What the mask is composed with.
        QByteArray data;
        // Comes back in the result's info, where the batch finds its photo by it. The single roads
        // have no use for it.
        QString fileName;
        QString resourceId;
    };

    Segmentation(std::shared_ptr<const Run> run, Photo photo, Duration taskStartTime)
        : m_run(std::move(run)), m_photo(std::move(photo)), m_taskStartTime(taskStartTime)
    {
    }

    void createTask(std::optional<int> type)
    {
        QFNetwork::shared().request(MatteCraftApi::CutoutTask(m_photo.resourceId, type),
                                    step(&Segmentation::didCreateCutoutTask));
    }

    // Public because the re-cut enters here with a reply it already has. Until the task id is
    // read, failures are reported without a name.
    void didCreateCutoutTask(const QFResult<QJsonObject>& reply)
    {
        if (!reply)
            return failToCreate("创建抠图任务出错 " + reply.error().message);
        const std::optional<QString> taskId = TaskReplies::integerTaskId(*reply);
        if (!taskId)
            return failToCreate("创建抠图任务后的数据解析失败");
        m_taskId = *taskId;
        // Gives 70 to 79; the download of the mask goes on from 80.
        m_run->report(70 + QRandomGenerator::global()->bounded(10));
        poll();
    }

private:
    /// A callback that goes on with `method`, unless the run has timed out.
    template <typename... Arguments>
    std::function<void(Arguments...)> step(void (Segmentation::*method)(Arguments...))
    {
        // Holds a shared pointer, so the object must be owned by one before any step is made. The
        // time-out is checked when the callback runs, which drops a reply that was requested in
        // time but came too late.
        return [self = shared_from_this(), method](Arguments... arguments) {
            if (!self->m_run->hasTimedOut())
                std::invoke(method, self, arguments...);
        };
    }

    void poll()
    {
        // Taken before the request, so that the poll interval runs from start to start.
        m_requestTime = Clock::uptime();
        QFNetwork::shared().request(MatteCraftApi::GetCutoutResult(m_taskId), step(&Segmentation::didPoll));
    }

    void didPoll(const QFResult<QJsonObject>& reply)
    {
        using enum TaskReplies::State;
        if (!reply)
            return fail("遍历任务结果失败 " + reply.error().message, Event::removeFail_isReadfailed);
        switch (TaskReplies::stateOf(*reply)) {
        case unreadable:
            return fail("遍历任务结果后的数据解析失败", Event::removeFail_isReadfailed);
        case failed:
            return fail("遍历任务结果失败 status为-1", Event::removeFail_isReadfailed, TaskReplies::reasonOf(*reply));
        case done:
            return didFinishTask(*reply);
        case running:
            // Waits only for the rest of the interval. If that were 2 s, a reply after 0.5 s would
            // lead to a wait of 1.5 s, and a reply after 3 s to a new poll at once.
            if (const Duration wait = m_requestTime + TaskReplies::kPollInterval - Clock::uptime(); wait > 0ms)
                return after(wait, qApp, step(&Segmentation::poll));
            return poll();
        }
    }

    void didFinishTask(const QJsonObject& reply)
    {
        // Logged before the reply is searched, so a finished task counts even if its mask is
        // missing.
        CutoutEvents::logTaskDuration(Clock::uptime() - m_taskStartTime);
        const std::optional<QUrl> maskUrl = TaskReplies::urlIn(reply, "mask");
        const std::optional<qint64> type = TaskReplies::integerIn(reply, "type");
        if (!maskUrl || !type)
            return fail("遍历任务结果失败 没有获取到mask图片的URL", Event::removeFail_isDownloadFailed);
        Log::info("获取结构化图片的URL成功 " + maskUrl->toString());
        m_appliedType = QFEraserManager::cutOutTypeOf(*type);
        downloadMask(*maskUrl);
    }

    void downloadMask(const QUrl& url)
    {
        // Stays within 80 to 99: half of the bytes give 80 + int(9.5) = 89, and the cap holds if
        // more arrives than was announced. Without a known length nothing is reported, which also
        // avoids a division by zero.
        const auto progress = [run = m_run](qint64 received, qint64 expected) {
            if (expected > 0)
                run->report(80 + int(19 * std::min(1.0f, float(received) / float(expected))));
        };
        m_requestTime = Clock::uptime();
        ImageDownloader::shared().setDownloadTimeout(kDownloadTimeLimit);
        ImageDownloader::shared().download(url, progress, step(&Segmentation::composeCutout));
    }

    void composeCutout(const Result<QByteArray>& mask)
    {
        if (!mask)
            return fail("mask图片下载失败 " + mask.error().message, Event::removeFail_isDownloadFailed);
        // Kept until the composition shows whether the bytes were a picture at all.
        m_downloadDuration = Clock::uptime() - m_requestTime;
        runInBackground(qApp, std::bind_front(composed, m_photo.data, *mask), step(&Segmentation::didCompose));
    }

    void didCompose(Composition composition)
    {
        // Only a mask that is a picture counts as downloaded.
        if (composition.isDecoded)
            CutoutEvents::logDownloadDuration(m_downloadDuration);
        CutoutResult& result = composition.result;
        // Tested before `success`, which is false here too; this way the caller receives the
        // result with its `isEmpty` mark.
        if (result.isEmpty) {
            noteFailure("抠图结果为空", {});
            result.info = {{"fileName", m_photo.fileName}};
            return m_run->complete(result);
        }
        if (!result.success)
            return fail("图片合成失败");
        CutoutEvents::logWholeDuration(Watchdog::shared().elapsed());
        Toast::hideAll();
        // The watchdog is shared, so in a batch the first photo to finish stops it for all the
        // others.
        Watchdog::shared().stop();
        result.info = {{"fileName", m_photo.fileName}, {"file_id", m_photo.resourceId}};
        if (m_appliedType)
            result.info["cutout_type"] = int(*m_appliedType);
        m_run->complete(result);
    }

    // Only logs and stops the watchdog; the caller must still complete the run. Stopping comes
    // first, or the time-out could report the same run a second time.
    static void noteFailure(const QString& reason, std::optional<Event> event)
    {
        Log::error("抠图流程出错：" + reason);
        Watchdog::shared().stop();
        if (event)
            QFEraserBehaviorLog::log(*event);
    }

    void failToCreate(const QString& reason) const
    {
        noteFailure(reason, Event::removeFail_isCreateFailed);
        m_run->failWithoutName();
    }

    // For failures after the task was created. They carry the photo's name, so a batch gives up
    // this photo alone.
    void fail(const QString& reason, std::optional<Event> event = {}, const QString& serviceReason = {}) const
    {
        noteFailure(reason, event);
        m_run->complete({.info = {{"fileName", m_photo.fileName}}, .failureReason = serviceReason});
    }

    std::shared_ptr<const Run> m_run;
    Photo m_photo;
    Duration m_taskStartTime;
    QString m_taskId;
    /// Of the latest poll, and then of the download.
    Duration m_requestTime = 0ms;
    Duration m_downloadDuration = 0ms;
    std::optional<QFEraserManager::CutOutType> m_appliedType;
};

struct UploadCopies {
    /// Of the photos that decoded.
    QList<QSize> sizes;
    // One for each image given, in the same order, because an upload's index also finds its file
    // name. `sizes` can be shorter.
    QList<QByteArray> jpegs;
};

UploadCopies uploadCopiesOf(const QList<QByteArray>& images)
{
    UploadCopies copies;
    for (const QByteArray& data : images) {
        const QImage photo = ImageCodec::decode(data);
        if (!photo.isNull())
            copies.sizes << photo.size();
        // Appended even when the photo did not decode, so that the later photos keep their places.
        copies.jpegs << ImageCodec::encodeJpeg(QFPhotoRenderTools::zipInputImage(photo, kUploadSize), kUploadQuality);
    }
    return copies;
}

using UploadHandler = std::function<void(const Upload::Stored& file, const QByteArray& jpeg)>;

void uploadUnderWatchdog(const std::shared_ptr<Run>& run, const QStringList& fileNames, const QList<QByteArray>& jpegs,
                         const UploadHandler& uploaded)
{
    // Called for each stored file, so in a batch `uploaded` starts one task per photo.
    const auto didUpload = [=](const QFOSSResult<Upload::Stored>& file) {
        if (run->hasTimedOut())
            return;
        if (!file) {
            Upload::reportUploadError(file.error());
            Log::error("抠图流程出错，错误: " + file.error().message);
            Watchdog::shared().stop();
            return run->failWithoutName();
        }
        Log::info("图片上传OSS成功，创建抠图任务 " + file->resourceId);
        CutoutEvents::logUploadDuration(Watchdog::shared().elapsed());
        uploaded(*file, jpegs[file->index]);
    };
    // Started before the upload, because the time-out has to cover it and its duration is read
    // from the watchdog. Decoding and encoding are over by then and do not count.
    Watchdog::shared().start([run] { run->timeOut(); });
    Upload::start(fileNames, jpegs, std::bind_front(&Run::report, run), didUpload);
}

void prepareAndUpload(const std::shared_ptr<Run>& run, const QStringList& fileNames, const QList<QByteArray>& images,
                      const UploadHandler& uploaded)
{
    runInBackground(qApp, std::bind_front(uploadCopiesOf, images), [=](const UploadCopies& copies) {
        std::ranges::for_each(copies.sizes, CutoutEvents::logPhotoSize);
        // One empty copy fails the whole call before anything is sent. The watchdog has not been
        // started yet, so there is none to stop.
        if (copies.jpegs.contains(QByteArray()))
            run->failWithoutName();
        else
            uploadUnderWatchdog(run, fileNames, copies.jpegs, uploaded);
    });
}

} // namespace

void QFEraserManager::cutout(const QByteArray& imageData, Progress progress, CutoutCompletion completion)
{
    const auto run = std::make_shared<Run>(std::move(progress), std::move(completion));
    prepareAndUpload(
        run, {Upload::newFileName("jpg")}, {imageData}, [=](const Upload::Stored& file, const QByteArray&) {
            // Composes with the original bytes and not with the uploaded copy, so the cut-out
            // keeps the photo's full size. The clock is read after the upload, which leaves the
            // upload out of the task's duration.
            std::make_shared<Segmentation>(run, Segmentation::Photo{imageData, "", file.resourceId}, Clock::uptime())
                ->createTask(int(CutOutType::defaultType));
        });
}

void QFEraserManager::didCreateCutoutTask(const QFResult<QJsonObject>& reply, Progress progress,
                                          CutoutCompletion completion, const QByteArray& photoData,
                                          const QString& resourceId, Duration taskStartTime)
{
    const auto run = std::make_shared<Run>(std::move(progress), std::move(completion));
    const auto task =
        std::make_shared<Segmentation>(run, Segmentation::Photo{photoData, "", resourceId}, taskStartTime);
    // The lambda keeps the task alive until it runs; from then on each step does so.
    postToMain([task, reply] { task->didCreateCutoutTask(reply); });
}

void QFEraserManager::batchCutout(const QList<QByteArray>& images, const QStringList& fileNames, Progress progress,
                                  CutoutCompletion completion)
{
    // One run serves all photos, so they share the time-out and the progress, which can step back
    // when one photo is at 85 and another reports 72.
    const auto run = std::make_shared<Run>(std::move(progress), std::move(completion));
    prepareAndUpload(run, fileNames, images, [=](const Upload::Stored& file, const QByteArray& jpeg) {
        // Composes with the uploaded JPEG, so the cut-out has the size of that copy. `fileNames`
        // must match `images` in length and order.
        std::make_shared<Segmentation>(run, Segmentation::Photo{jpeg, fileNames[file.index], file.resourceId},
                                       Clock::uptime())
            ->createTask(std::nullopt);
    });
}
