#include "LocalService/DiskReserve.h"
#include "LocalService/Imaging/Imaging.h"
#include "LocalService/MemoryReserve.h"
#include "LocalService/Resources.h"
#include "LocalService/Scripting.h"
#include "LocalService/TaskPictures.h"
#include "Platform/Core/ImageCodec.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

// The picture tasks, and the list of their results that a user knows as "my files".
namespace LocalService {

namespace {

const QString kRoot = "/app/glimmer/";
constexpr QSize kThumbnailBox(360, 360);
/// Of a picture that is only decoded, such as the marks to be removed.
constexpr int kDecodedBytesPerPixel = 4;

enum State { failed = -1, running = 0, done = 1 };

struct Outcome {
    /// What the poll points to.
    QImage answer;
    int type = 0;
    /// Why there is no answer to keep, where the work found a reason.
    std::optional<Refusal> refusal;
};

struct Kind {
    QString path;
    /// The request's members that name its pictures, the source first.
    QStringList inputs;
    Outcome (*work)(const QList<QImage>& pictures, int type);
    /// Whether the answer is a mask for the source rather than a finished picture.
    bool answersWithMask = false;
    /// What the work takes at its peak, for each pixel of the source, as measured on photos.
    int bytesPerPixel = 0;
};

Outcome cutOut(const QList<QImage>& pictures, int type)
{
    const auto [mask, subject, isFound] = Imaging::segment(pictures[0], Imaging::Subject(type));
    return {mask, int(subject), isFound ? std::nullopt : std::optional(Refusal::noSubject)};
}

Outcome clarify(const QList<QImage>& pictures, int type)
{
    return {Imaging::clarify(pictures[0]), type};
}

Outcome removeMarks(const QList<QImage>& pictures, int type)
{
    return {Imaging::removeMarks(pictures[0], pictures[1]), type};
}

/// Whether a picture as large as the stored one declares, twice over as a decoder may convert it, could be had now.
bool hasRoomToDecode(const QString& path)
{
    const Result<QSize, Refusal> size = taskPictureSize(path);
    return !size || !QImage(size->width(), size->height() * 2, QImage::Format_ARGB32).isNull();
}

QImage masked(const QImage& photo, const QImage& mask)
{
    QImage cutout = photo.scaled(mask.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    cutout.setAlphaChannel(mask);
    return cutout;
}

/// One task, on a worker thread.
struct Job {
    Service& service;
    Kind kind;
    qint64 id;
    QList<Resource> inputs;
    int type;

    void operator()() const
    {
        std::optional<Refusal> refusal;
        try {
            refusal = work();
        } catch (const Imaging::OutOfTime&) {
            refusal = Refusal::tooLong;
        } catch (const DiskFull&) {
            // Its result would take the disk's reserve: it may be kept once there is room again.
            refusal = Refusal::busy;
        } catch (const std::bad_alloc&) {
            refusal = Refusal::busy;
            // The task's pictures are gone, and with them, most often, what denied memory.
            MemoryReserve::restore();
        } catch (const std::exception& error) {
            qWarning("Task %lld failed: %s", id, error.what());
        }
        service.database().execute("UPDATE tasks SET state = ?, reason = ? WHERE id = ? AND state = ?",
                                   {failed, refusal ? nameOf(*refusal) : QVariant(), id, running});
    }

    /// Why it failed, where a reason is known.
    std::optional<Refusal> work() const
    {
        if (const Scripting* scripting = service.scripting())
            scripting->beginTask(kind.path);
        QList<QImage> pictures;
        for (const Resource& input : inputs) {
            // Opened as a stored file is served: a pipe in its place would hold the task up.
            const std::shared_ptr<const OpenFile> file = OpenFile::open(service.filePath(input.file));
            if (!file)
                return Refusal::damaged;
            const QString path = file->path();
            QImage picture = ImageCodec::decodeFile(path);
            // A decoder says no more when memory is denied it than when the data are damaged.
            if (picture.isNull() && !hasRoomToDecode(path))
                return Refusal::busy;
            if (picture.isNull())
                picture = ImageCodec::decodeFile(path);
            if (picture.isNull())
                return Refusal::damaged;
            pictures << picture;
        }
        const Outcome outcome = kind.work(pictures, type);
        if (outcome.refusal)
            return outcome.refusal;
        if (outcome.answer.isNull())
            return std::nullopt;
        // A picture fails to encode only where memory is denied.
        const QByteArray answer = ImageCodec::encodePng(outcome.answer);
        if (answer.isEmpty())
            return Refusal::busy;
        keep(outcome.type, answer, kind.answersWithMask ? masked(pictures[0], outcome.answer) : outcome.answer);
        return std::nullopt;
    }

    /// Done and in the user's files in one step, so that after any crash a task that a poll saw done is in them. The
    /// files come first: those of a task cut off before the step belong to no row, and go at the next start.
    void keep(int resultType, const QByteArray& answer, const QImage& result) const
    {
        const QByteArray png = kind.answersWithMask ? ImageCodec::encodePng(result) : answer;
        const QSize reduced = result.size().scaled(kThumbnailBox, Qt::KeepAspectRatioByExpanding);
        const QImage thumbnail = result.scaled(reduced.expandedTo({1, 1}).boundedTo(result.size()),
                                               Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QByteArray thumbnailPng = ImageCodec::encodePng(thumbnail);
        // As for the answer: a picture fails to be made or encoded only where memory is denied.
        if (png.isEmpty() || thumbnailPng.isEmpty())
            throw std::bad_alloc();
        const QString answerFile = service.storeFile(answer, "png");
        const QString thumbnailFile = service.storeFile(thumbnailPng, "png");
        const QString resultFile = service.storeFile(png, "png");
        service.reach("keeping a result");
        bool isKept = false;
        service.database().transaction([&] {
            // Its row goes with its owner's account, whose deletion could not see these files.
            if (!service.database().row("SELECT 1 FROM tasks WHERE id = ?", {id}))
                return;
            const Resource result =
                addStoredResource(service, inputs[0].owner, QString("result-%1.png").arg(id), resultFile, png.size());
            service.database().execute(
                "UPDATE tasks SET state = ?, type = ?, answer = ?, result_id = ?, thumbnail = ? WHERE id = ?",
                {done, resultType, answerFile, result.id, thumbnailFile, id});
            isKept = true;
        });
        if (!isKept) {
            for (const QString& file : {answerFile, thumbnailFile, resultFile})
                QFile::remove(service.filePath(file));
        }
    }
};

Reply create(Service& service, const Kind& kind, const Request& request, const Caller& caller)
{
    QList<Resource> inputs;
    for (const QString& name : kind.inputs) {
        const std::optional<Resource> resource = findResource(service, request.value(name));
        if (!resource || resource->owner != caller.owner())
            return Reply::failure(404, "There is no such " + name);
        inputs << *resource;
    }
    const int type = request.json().value("type").toInt();
    if (type < 0 || type > int(Imaging::Subject::stamp))
        return Reply::failure(400, "There is no such type");

    // Sizes come from the headers, so that a small file that declares a huge picture is refused before it is decoded.
    qint64 bytes = 0;
    std::optional<Refusal> refusal;
    for (const Resource& input : inputs) {
        // Opened as a stored file is served: a pipe in its place would hold the request up.
        const std::shared_ptr<const OpenFile> file = OpenFile::open(service.filePath(input.file));
        const Result<QSize, Refusal> size = file ? taskPictureSize(file->path()) : Refusal::notAPicture;
        if (!size) {
            refusal = size.error();
            break;
        }
        const bool isSource = &input == &inputs.first();
        bytes += qint64(size->width()) * size->height() * (isSource ? kind.bytesPerPixel : kDecodedBytesPerPixel);
    }
    // Its result is stored: refused now, rather than once it is worked out.
    service.keepDiskReserve();
    service.reach("starting a task");
    std::optional<qint64> id;
    // A task begun after its owner's deletion would keep its result for nobody.
    service.database().transaction([&] {
        if (service.isStillSignedIn(request, caller))
            id = service.database().insert(
                "INSERT INTO tasks (owner, kind, state, reason) VALUES (?, ?, ?, ?)",
                {caller.owner(), kind.path, refusal ? failed : running, refusal ? nameOf(*refusal) : QVariant()});
    });
    if (!id)
        return Reply::unauthorized();
    if (!refusal)
        service.runTask({caller.owner(), bytes, Job{service, kind, *id, inputs, type}});
    return Reply::success(QJsonObject{{"task_id", *id}});
}

Reply poll(Service& service, const Kind& kind, const Request& request, const Caller& caller)
{
    const auto task = service.database().row("SELECT * FROM tasks WHERE id = ? AND kind = ? AND owner = ?",
                                             {request.captures[0].toLongLong(), kind.path, caller.owner()});
    if (!task)
        return Reply::failure(404, "There is no such task");
    QJsonObject data{{"state", task->value("state").toInt()}};
    if (const QString reason = task->value("reason").toString(); !reason.isEmpty())
        data["reason"] = reason;
    if (data["state"] == done) {
        data["type"] = task->value("type").toInt();
        data[kind.answersWithMask ? "mask" : "image"] = service.fileUrl(task->value("answer").toString());
    }
    return Reply::success(data);
}

const QString kResultsOfOwner = " FROM tasks JOIN resources ON resources.id = result_id WHERE resources.owner = ?";

QJsonObject entryOf(const Service& service, const Database::Row& row, const Caller& caller)
{
    const QString id = row["result_id"].toString();
    const QString url = service.fileUrl(row["file"].toString());
    const QString time = QDateTime::fromSecsSinceEpoch(row["created_at"].toLongLong(), Qt::UTC).toString(Qt::ISODate);
    return {{"resource_id", id},
            {"task_id", row["task_id"].toString()},
            {"user_id", QString::number(caller.id)},
            {"created_at", time},
            {"updated_at", time},
            {"resource", QJsonObject{{"resource_id", id},
                                     {"filename", row["name"].toString()},
                                     {"size", row["size"].toLongLong()},
                                     {"url", url},
                                     {"image_url", url},
                                     {"image_original_url", url},
                                     {"image_thumb_url", service.fileUrl(row["thumbnail"].toString())}}}};
}

Reply listResults(Service& service, const Request& request, const Caller& caller)
{
    constexpr int kLargestPage = 100;
    const int perPage = std::clamp(request.value("per_page").toInt(), 1, kLargestPage);
    const qint64 skipped = qint64(std::max(request.value("page").toInt(), 1) - 1) * perPage;
    QJsonArray entries;
    for (const Database::Row& row : service.database().rows("SELECT tasks.id AS task_id, *" + kResultsOfOwner +
                                                                " ORDER BY task_id DESC LIMIT ? OFFSET ?",
                                                            {caller.owner(), perPage, skipped}))
        entries << entryOf(service, row, caller);
    const auto count = service.database().row("SELECT COUNT(*) AS total" + kResultsOfOwner, {caller.owner()});
    return Reply::success(
        QJsonObject{{"data", entries}, {"from", skipped + 1}, {"total", count->value("total").toLongLong()}});
}

Reply deleteResults(Service& service, const Request& request, const Caller& caller)
{
    const QJsonValue ids = request.json().value("ids");
    if (!ids.isArray())
        return Reply::failure(400, "ids must be a list");
    for (const QJsonValue value : ids.toArray()) {
        const QString id = value.toString();
        const auto row =
            service.database().row("SELECT *" + kResultsOfOwner + " AND result_id = ?", {caller.owner(), id});
        if (!row)
            continue;
        service.database().transaction([&] {
            service.database().execute("DELETE FROM tasks WHERE result_id = ?", {id});
            service.database().execute("DELETE FROM resources WHERE id = ?", {id});
        });
        for (const char* column : {"file", "answer", "thumbnail"})
            QFile::remove(service.filePath(row->value(column).toString()));
    }
    return Reply::success();
}

/// Removes what a task or an upload that was cut off had stored before its row was written.
void removeStrayFiles(Service& service)
{
    QSet<QString> named;
    for (const Database::Row& row : service.database().rows(
             "SELECT file FROM resources UNION SELECT answer FROM tasks UNION SELECT thumbnail FROM tasks"))
        named << row["file"].toString();
    const QDir files(service.filePath({}));
    for (const QString& name : files.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!named.contains(name))
            QFile::remove(files.filePath(name));
    }
}

void addTasks(Service& service)
{
    createResourcesTable(service);
    service.database().execute("CREATE TABLE IF NOT EXISTS tasks (id INTEGER PRIMARY KEY AUTOINCREMENT, owner TEXT, "
                               "kind TEXT, state INTEGER, type INTEGER, answer TEXT, result_id TEXT, thumbnail TEXT)");
    // Added after the first databases were made.
    if (!service.database().row("SELECT 1 FROM pragma_table_info('tasks') WHERE name = 'reason'"))
        service.database().execute("ALTER TABLE tasks ADD COLUMN reason TEXT");
    // What was running when the service last stopped would be polled for ever.
    service.database().execute("UPDATE tasks SET state = ? WHERE state = ?", {failed, running});
    removeStrayFiles(service);

    for (const Kind& kind :
         {Kind{"tasks/segmentation", {"source_resource_id"}, cutOut, true, 11},
          Kind{"tasks/scale", {"source_resource_id"}, clarify, false, 32},
          Kind{"tasks/watermarks/image", {"source_resource_id", "mask_resource_id"}, removeMarks, false, 25}}) {
        service.routeSignedIn("POST", kRoot + kind.path, std::bind_front(create, std::ref(service), kind));
        service.routeSignedIn("GET", kRoot + kind.path + "/(\\d+)", std::bind_front(poll, std::ref(service), kind));
    }
    service.routeSignedIn("GET", kRoot + "my/resources", std::bind_front(listResults, std::ref(service)));
    service.routeSignedIn("DELETE", kRoot + "resources", std::bind_front(deleteResults, std::ref(service)));
}

const EndpointGroup group(addTasks);

} // namespace

} // namespace LocalService
