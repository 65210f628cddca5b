// The roads of clarity and mark removal.
#include "mattecraft/Sections/Main/Eraser/Client/QFEraserManager.h"
#include "mattecraft/Sections/Main/Eraser/Client/TaskReplies.h"
#include "mattecraft/Sections/Main/Eraser/Client/Upload.h"

#include "Platform/Core/Console.h"
#include "QFCommonBridge/Log/LogServices.h"
#include "QFCommonTools/QFNetwork.h"
#include "mattecraft/Utils/Api/MatteCraftApi.h"

#include <QCoreApplication>
#include <QLocale>

namespace {

using Log = QFCommonBridge::QFLocalLog;

// Counted from the caller's start time, so uploading and creating the task use it up too. It is
// checked only after a reply that says running: if one comes at 19.4 s, the next poll goes out at
// about 20.4 s and a finished picture still counts, but another running reply ends the run.
constexpr Duration kPollingLimit = 20s;
/// A picture that is see-through somewhere goes as a PNG, named as one.
constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";

/// All that tells the two roads apart.
struct Kind {
    /// In the log.
    QString name;
    /// In the log lines about polls that brought no state.
    QString pollName;
    // The extension for data that does not begin with the PNG signature.
    QString fileExtension;
    // Receives the ids in the order of the images, not in the order in which the uploads ended.
    QFApiProtocol (*createTask)(const QStringList& resourceIds);
    std::optional<QString> (*readTaskId)(const QJsonObject& reply);
    QFApiProtocol (*poll)(const QString& taskId);
};

const Kind kClarity{"人像清晰",
                    "mask_file_url",
                    "png",
                    [](const QStringList& ids) { return MatteCraftApi::lossless(ids.first()); },
                    TaskReplies::anyTaskId,
                    MatteCraftApi::GetlosslessResult};

const Kind kMarkRemoval{"消除",
                        "消除",
                        "jpg",
                        [](const QStringList& ids) { return MatteCraftApi::RemoveWatermark(ids.first(), ids.last()); },
                        TaskReplies::integerTaskId,
                        MatteCraftApi::GetRemoveWaterResult};

/// The times in seconds since 1970, as the wall clock read them.
void printTiming(Duration start, Duration reply)
{
    // Uptimes are turned into wall-clock times by subtracting their age from the present. If the
    // clock reads 1,000,000 ms and a time lies 2,000 ms back, 998 is printed.
    const qint64 nowInEpoch = Clock::now().toMSecsSinceEpoch();
    const auto inEpoch = [&](Duration time) { return (nowInEpoch - (Clock::uptime() - time).count()) / 1000.0; };
    const auto text = [](double seconds) { return QString::number(seconds, 'f', QLocale::FloatingPointShortest); };
    const double begun = inEpoch(start);
    const double answered = inEpoch(reply);
    printLine("---" + text(begun) + "---" + text(answered) + "----" + text(answered - begun));
}

/// One run. The step that is under way keeps it alive.
class Retouch : public std::enable_shared_from_this<Retouch> {
public:
    Retouch(const Kind& kind, QFEraserManager::RetouchCompletion completion, Duration startTime)
        : m_kind(kind), m_completion(std::move(completion)), m_startTime(startTime)
    {
    }

    // The run must already be owned by a `shared_ptr`, because every step takes
    // `shared_from_this()`. From here control passes through `didUpload`, `didCreateTask` and then
    // the loop of `poll`, `didPoll` and `pollLater`.
    void upload(const QList<QByteArray>& images, QFEraserManager::Progress progress)
    {
        // With no files there would be no upload to bring the run to an end. Posting the failure
        // keeps the completion from running before the caller's own call has returned.
        if (images.isEmpty())
            return postToMain([self = shared_from_this()] { self->complete({}); });
        QStringList fileNames;
        for (const QByteArray& image : images)
            fileNames << Upload::newFileName(image.startsWith(kPngSignature) ? "png" : m_kind.fileExtension);
        // Sized in advance, so that each id can be stored at its image's index as soon as it
        // arrives.
        m_resourceIds.resize(images.size());
        m_missingFiles = images.size();
        Upload::start(fileNames, images, std::move(progress), std::bind_front(&Retouch::didUpload, shared_from_this()));
    }

private:
    void didUpload(const QFOSSResult<Upload::Stored>& file)
    {
        if (!file) {
            Upload::reportUploadError(file.error());
            return complete({});
        }
        // If the mask, at index 1 of two, is stored before the photo, it still ends up last, where
        // the task for mark removal looks for it.
        m_resourceIds[file->index] = file->resourceId;
        // A failed file returns above without lowering the count, so zero is reached only when
        // every file is stored, and no task is created for an incomplete set.
        if (--m_missingFiles == 0)
            QFNetwork::shared().request(m_kind.createTask(m_resourceIds),
                                        std::bind_front(&Retouch::didCreateTask, shared_from_this()));
    }

    void didCreateTask(const QFResult<QJsonObject>& reply)
    {
        if (!reply) {
            Log::error(m_kind.name + "创建task流程出错: " + reply.error().message);
            return complete({});
        }
        // Each road reads the id its own way: mark removal accepts only an integer, clarity any id
        // that fits into a path.
        const std::optional<QString> taskId = m_kind.readTaskId(*reply);
        if (!taskId) {
            complete({});
            return Log::error(QString("%1创建task流程出错：创建%1任务后的数据解析失败").arg(m_kind.name));
        }
        m_taskId = *taskId;
        poll();
    }

    void poll()
    {
        QFNetwork::shared().request(m_kind.poll(m_taskId), std::bind_front(&Retouch::didPoll, shared_from_this()));
    }

    void didPoll(const QFResult<QJsonObject>& reply)
    {
        using enum TaskReplies::State;
        if (!reply)
            return failPolling(m_kind.pollName + "流程出错：遍历任务结果失败 " + reply.error().message);
        switch (TaskReplies::stateOf(*reply)) {
        case unreadable:
            return failPolling(m_kind.pollName + "流程出错：遍历任务结果后的数据解析失败");
        case failed:
            return failPolling(m_kind.name + "流程出错：遍历任务结果失败 status为-1");
        case done:
            // A finished task without a usable web address falls through to the failure below.
            if (const std::optional<QUrl> url = TaskReplies::urlIn(*reply, "image"))
                return endPolling(url);
            return failPolling(m_kind.name + "流程出错：遍历任务结果失败 没有获取到mask图片的URL");
        case running:
            return pollLater();
        }
    }

    void pollLater()
    {
        const Duration now = Clock::uptime();
        printTiming(m_startTime, now);
        if (now - m_startTime >= kPollingLimit)
            return endPolling({});
        // Between two requests this lambda is what holds the run. It keeps the time of the last
        // reply, so that the timing printed just before the next poll refers to that reply.
        after(TaskReplies::kPollInterval, qApp, [self = shared_from_this(), now] {
            printTiming(self->m_startTime, now);
            self->poll();
        });
    }

    void failPolling(const QString& logLine)
    {
        Log::error(logLine);
        endPolling({});
    }

    // Polling ends here in every case, whether with a picture, a failure or the time limit.
    // Without a picture the logged address is empty.
    void endPolling(const std::optional<QUrl>& url)
    {
        complete(url);
        Log::info(url.value_or(QUrl()).toString());
    }

    /// Only the first call counts, since several files may fail.
    void complete(const std::optional<QUrl>& url) { notify(std::exchange(m_completion, {}), url); }

    // A reference suffices because both kinds are constants of this file and outlive every run.
    const Kind& m_kind;
    // Moved out by the first `complete` before it is called, so a second failing file finds it
    // empty.
    QFEraserManager::RetouchCompletion m_completion;
    Duration m_startTime;
    QStringList m_resourceIds;
    qsizetype m_missingFiles = 0;
    QString m_taskId;
};

} // namespace

void QFEraserManager::enhancePortrait(const QByteArray& imageData, Progress progress, RetouchCompletion completion,
                                      Duration startTime)
{
    // The single image gets index 0, which is the id that clarity's `ids.first()` takes.
    std::make_shared<Retouch>(kClarity, std::move(completion), startTime)->upload({imageData}, std::move(progress));
}

void QFEraserManager::removeWatermark(const QList<QByteArray>& images, Progress, RetouchCompletion completion,
                                      Duration startTime)
{
    // The caller's progress is dropped and an empty one passed on. With a single image, `first()`
    // and `last()` would name the same upload as photo and mask.
    std::make_shared<Retouch>(kMarkRemoval, std::move(completion), startTime)->upload(images, {});
}
