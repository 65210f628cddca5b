// Puts the local service under the load of many users at once, as the app would: each client signs in as a guest of
// its own, uploads its picture, starts a task and polls it until it ends, over and over. It prints what was done,
// what failed and why, how long whole tasks took, and the service's peak memory.
#include "Platform/Core/ImageCodec.h"
#include "support/Pictures.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QProcess>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <unistd.h>

#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <thread>

namespace {

// The same encoded bytes are uploaded for each task, so making the picture costs nothing while the
// load runs. `size` travels with them because the marks of a mark removal are drawn to it.
struct Picture {
    QByteArray jpeg;
    QSize size;
};

/// "PATH", "PATH@WxH", a colour and a size such as "white@800x600", or "header@WxH" for a small JPEG that declares
/// that size.
std::optional<Picture> pictureOf(const QString& text)
{
    // Splits at the "@": "photo.jpg@800x600" gives the source "photo.jpg" and the size {"800",
    // "600"}. Without an "@" the size list has a single empty entry, so `wanted` stays empty and a
    // file keeps its own size.
    const QString source = text.section('@', 0, 0);
    const QStringList size = text.section('@', 1).split('x');
    QImage image(source);
    const std::optional<QSize> wanted =
        size.size() == 2 ? std::optional(QSize(size[0].toInt(), size[1].toInt())) : std::nullopt;
    // Comes before the null check, since "header" names neither a file to load nor a colour and
    // would be turned down there. The size kept is the declared one.
    if (source == "header" && wanted)
        return Picture{jpegDeclaring(*wanted), *wanted};
    // What did not load as a file is tried as a colour. A colour has no size of its own, so
    // "white" alone is refused while "white@800x600" is filled and encoded.
    if (image.isNull()) {
        if (!QColor::isValidColorName(source) || !wanted)
            return std::nullopt;
        image = QImage(*wanted, QImage::Format_RGB32);
        image.fill(QColor::fromString(source));
    } else if (wanted) {
        image = image.scaled(*wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return Picture{ImageCodec::encodeJpeg(image, 0.9), image.size()};
}

/// Black, with a white band across the middle: the marks of a mark removal.
QByteArray marksFor(QSize size)
{
    // For an 800 x 600 picture the band starts at row 600 * 2 / 5 = 240 and is 600 / 5 = 120 rows
    // high, over the whole width. Multiplying before dividing keeps the integer rounding below one
    // pixel.
    QImage marks(size, QImage::Format_RGB32);
    marks.fill(Qt::black);
    QPainter(&marks).fillRect(QRect(0, size.height() * 2 / 5, size.width(), size.height() / 5), Qt::white);
    return ImageCodec::encodeJpeg(marks, 0.95);
}

// `path` follows "/app/glimmer/" both when a task is created and, with the task's id after it,
// when it is polled. `parameters` is the start of the creation request's body, and `needsMarks`
// asks for a second upload before it.
struct Kind {
    QString path;
    QJsonObject parameters;
    bool needsMarks = false;
};

const std::map<QString, Kind> kKinds{{"cutout", {"tasks/segmentation", {{"type", 0}}}},
                                     {"clarity", {"tasks/scale", {{"type", 2}}}},
                                     {"marks", {"tasks/watermarks/image", {}, true}}};

/// The kind of each client, in turn, by its name: "cutout,clarity" alternates them, "cutout:14,clarity:2" gives each a
/// number of clients, in that order. Nothing for an unknown kind.
std::optional<std::vector<QString>> kindsOf(const QString& text, int clients)
{
    std::vector<std::pair<QString, int>> shares;
    for (const QString& part : text.split(',')) {
        const QString name = part.section(':', 0, 0);
        if (!kKinds.contains(name))
            return std::nullopt;
        // A count of -1 stands for a name given without a number.
        shares.emplace_back(name, part.contains(':') ? part.section(':', 1).toInt() : -1);
    }
    std::vector<QString> kinds;
    // Names with a number come first, in blocks; `std::max` makes the -1 of the others add no
    // client here.
    for (const auto& [name, count] : shares)
        kinds.insert(kinds.end(), std::max(count, 0), name);
    // Fills up to `clients` by going round all the names, numbered ones included. With
    // "cutout,clarity:2" and 5 clients, the blocks give clarity, clarity, and this loop adds
    // cutout, clarity, cutout.
    for (int i = 0; int(kinds.size()) < clients; ++i)
        kinds.push_back(shares[i % shares.size()].first);
    // Numbers that add up to more than `clients` leave a longer list, of which main uses the first
    // `clients` entries.
    return kinds;
}

// Shared by the clients of one kind, without a lock, since they all run on the one event loop.
// `seconds` has an entry for each task done and none for a failed one; failures are grouped by
// their text.
struct Tally {
    int done = 0;
    std::map<QString, int> failures;
    std::vector<double> seconds;

    void fail(const QString& why) { ++failures[why]; }
};

/// Reads the service's peak resident memory, and its current one.
struct Memory {
    qint64 peak = 0;
    qint64 now = 0;
};

// The kernel gives both values in kB, hence the 1024: "VmRSS: 2048 kB" becomes 2097152 bytes. If
// the process has gone, the file does not open and both stay 0.
Memory memoryOf(qint64 pid)
{
    QFile status(QString("/proc/%1/status").arg(pid));
    Memory memory;
    if (!status.open(QIODevice::ReadOnly))
        return memory;
    for (const QByteArray& line : status.readAll().split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() >= 2 && words[0] == "VmHWM:")
            memory.peak = words[1].toLongLong() * 1024;
        if (words.size() >= 2 && words[0] == "VmRSS:")
            memory.now = words[1].toLongLong() * 1024;
    }
    return memory;
}

/// The processor time that the service has used on all its threads, in seconds.
double processorTimeOf(qint64 pid)
{
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // After the name in parentheses, which may hold spaces, user and system time are the 12th and 13th fields.
    const QStringList fields = QString::fromLatin1(stat.readAll()).section(')', -1).trimmed().split(' ');
    // The text after the last parenthesis begins with a space, and without `trimmed` an empty
    // first field would shift every index by one. Both times are in clock ticks: 1200 and 300 at
    // 100 ticks a second make 15 s.
    return fields.size() > 12 ? double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK))
                              : 0;
}

// What a client needs to reach the service, filled in by main before the first client is made.
// Clients keep a reference to it, so it has to outlive them.
class Service {
public:
    QString baseUrl;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    qint64 pid = 0;
};

/// One user of the app, running its tasks one after another, or starting them all and then polling them.
class Client : public QObject {
public:
    // Main fills this by position, so a new or moved field changes what its arguments mean. `kind`
    // and `picture` are not owned: they point into `kKinds` and at main's pictures, which last
    // longer than the clients.
    struct Work {
        const Kind* kind;
        const Picture* picture;
        /// Tasks to run, or -1 to go on until told to stop.
        int tasks = -1;
        /// Start them all before polling any, as a user with a queue would.
        bool queuesAll = false;
        /// Between the polls of a task.
        int pollMilliseconds = 50;
        /// Called once a queue is started whole.
        std::function<void()> queued = [] {};
    };

    Client(const Service& service, Work work, Tally& tally, std::function<void()> finished)
        : m_service(service), m_work(work), m_tally(tally), m_finished(std::move(finished))
    {
        // Qt then deletes each reply after its `finished` signal, so the handlers in `receive`
        // read it but neither keep nor delete it.
        m_network.setAutoDeleteReplies(true);
        m_clock.start();
    }

    // Signs in with a device hash made up afresh, which keeps the clients apart as separate
    // guests. The token in the reply has to be stored before `next`, as the requests that follow
    // carry it and `fail` tells by it whether the sign-in succeeded.
    void start()
    {
        send("POST", "/base/passport/v1/api/login", {{"type", 27}, {"device_hash", QUuid::createUuid().toString()}},
             [this](const QJsonObject& reply) {
                 m_token = reply["data"]["api_token"].toString();
                 next();
             });
    }

    // Only raises a flag that `next` looks at before starting a task. A task under way is still
    // polled to its end and counted, so a timed run lasts somewhat longer than its seconds.
    void stop() { m_isStopping = true; }

private:
    using Handler = std::function<void(const QJsonObject& reply)>;

    // Common to the JSON calls and the uploads: the service's own certificate, a limit of 600 s
    // without transferred bytes, and the token once there is one. The sign-in goes out without it.
    QNetworkRequest requestFor(const QString& url) const
    {
        QNetworkRequest request{QUrl(url)};
        request.setSslConfiguration(m_service.tls);
        request.setTransferTimeout(600'000);
        if (!m_token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + m_token.toUtf8());
        return request;
    }

    void send(const QByteArray& method, const QString& path, const QJsonObject& body, Handler handler)
    {
        QNetworkRequest request = requestFor(m_service.baseUrl + path);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        const QByteArray json = method == "GET" ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
        // The last path segment but one names the step in failure texts: "tasks" when
        // "/app/glimmer/tasks/scale" creates a task, "scale" when "/app/glimmer/tasks/scale/42"
        // polls it. The task's id thus stays out of the step's name.
        receive(m_network.sendCustomRequest(request, method, json), std::move(handler), path.section('/', -2, -2));
    }

    void receive(QNetworkReply* reply, Handler handler, const QString& step)
    {
        connect(reply, &QNetworkReply::finished, this, [this, reply, handler = std::move(handler), step] {
            const QJsonObject json = QJsonDocument::fromJson(reply->readAll()).object();
            // A reply counts as good only if the transfer succeeded and the JSON's own `status` is
            // 200. A body that is no JSON object reads as status 0 and fails too. The handler is
            // then not called, and `fail` decides how the client goes on.
            if (reply->error() != QNetworkReply::NoError || json["status"].toInt() != 200)
                return fail(step + ": " + (reply->error() ? reply->errorString() : json["message"].toString()));
            handler(json);
        });
    }

    /// Starts the next task, or polls the queue once all are started.
    void next()
    {
        if (m_isPolling)
            return;
        // Reached with `tasks` at 0 or after `stop`. A client that queues has its started tasks
        // still to poll, whereas any other has seen its last one end.
        if (m_isStopping || m_work.tasks == 0)
            return m_work.queuesAll ? pollQueue() : finish();
        // Counted down before the upload, so a task that fails to start uses up its turn as well:
        // with 3 tasks there are 3 attempts. The -1 of a timed run is left alone.
        if (m_work.tasks > 0)
            --m_work.tasks;
        // Taken before the upload, so a task's time covers its uploads, its creation, any wait in
        // the service's queue and the polling. It can exceed the real end by about one poll
        // interval.
        const qint64 start = m_clock.elapsed();
        upload(m_work.picture->jpeg, [this, start](const QString& source) {
            if (!m_work.kind->needsMarks)
                return createTask(source, {}, start);
            upload(marksFor(m_work.picture->size),
                   [this, source, start](const QString& marks) { createTask(source, marks, start); });
        });
    }

    // Stores one JPEG in two steps: a JSON call that grants an object name and temporary
    // credentials, then a signed PUT to that place. `done` gets the resource id from the PUT's
    // reply; if either step fails, `done` is not called and the task is given up through `fail`.
    void upload(const QByteArray& jpeg, std::function<void(const QString& resourceId)> done)
    {
        const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces) + ".jpg";
        send("POST", "/app/glimmer/authorizations/oss", {{"filename", QJsonArray{name}}},
             [=, this](const QJsonObject& reply) {
                 const QJsonObject grant = reply["data"].toObject();
                 const QJsonObject credential = grant["credential"].toObject();
                 const QString path = '/' + grant["bucket"].toString() + '/' + grant["objects"][name].toString();
                 const QByteArray date =
                     QDateTime::currentDateTimeUtc().toString("ddd, dd MMM yyyy hh:mm:ss 'GMT'").toUtf8();
                 const QByteArray callback =
                     QJsonDocument(QJsonObject{{"callbackBody", "x:filename=" + name}}).toJson().toBase64();
                 const QByteArray token = credential["security_token"].toString().toUtf8();
                 // The text that is signed: the method, an empty line for the checksum that is not
                 // sent, the content type, the date, the two x-oss headers in alphabetical order,
                 // and the path. Each value has to equal the header sent below, byte for byte, or
                 // the signature will not match.
                 const QByteArray lines = "PUT\n\nimage/jpeg\n" + date + "\nx-oss-callback:" + callback +
                                          "\nx-oss-security-token:" + token + '\n' + path.toUtf8();
                 const QByteArray signature =
                     QMessageAuthenticationCode::hash(lines, credential["access_key_secret"].toString().toUtf8(),
                                                      QCryptographicHash::Sha1)
                         .toBase64();
                 QNetworkRequest request = requestFor(m_service.baseUrl + path);
                 // Replaces the bearer token that `requestFor` has set, as a request carries a
                 // single `Authorization` header.
                 request.setRawHeader("Authorization",
                                      "OSS " + credential["access_key_id"].toString().toUtf8() + ':' + signature);
                 request.setRawHeader("Date", date);
                 request.setRawHeader("Content-Type", "image/jpeg");
                 request.setRawHeader("x-oss-security-token", token);
                 request.setRawHeader("x-oss-callback", callback);
                 receive(
                     m_network.put(request, jpeg),
                     [done](const QJsonObject& stored) { done(stored["data"]["resource_id"].toString()); }, "upload");
             });
    }

    void createTask(const QString& source, const QString& marks, qint64 start)
    {
        QJsonObject body = m_work.kind->parameters;
        body["source_resource_id"] = source;
        if (!marks.isEmpty())
            body["mask_resource_id"] = marks;
        send("POST", "/app/glimmer/" + m_work.kind->path, body, [this, start](const QJsonObject& reply) {
            const QString id = reply["data"]["task_id"].toVariant().toString();
            // A client that runs one task at a time polls it at once. A queueing one notes the id
            // with its start time and goes straight to the next task, so its queue holds just the
            // tasks that were accepted.
            if (!m_work.queuesAll)
                return poll(id, start);
            m_queue.emplace_back(id, start);
            next();
        });
    }

    void pollQueue()
    {
        // Set before anything is polled: from here on `fail` counts a failure as the end of a
        // queued task instead of starting another.
        m_isPolling = true;
        m_work.queued();
        // Has to be complete before the first poll is sent, since `ended` counts it down to find
        // the last task. An empty queue would get no reply to count down, so it finishes at once.
        m_unfinished = int(m_queue.size());
        if (m_unfinished == 0)
            return finish();
        for (const auto& [id, start] : m_queue)
            poll(id, start);
    }

    void poll(const QString& id, qint64 start)
    {
        send("GET", "/app/glimmer/" + m_work.kind->path + '/' + id, {}, [=, this](const QJsonObject& reply) {
            const int state = reply["data"]["state"].toInt();
            // State 0 means that the task has not ended. The next poll is sent the given time
            // after this reply, not after the last request, so the polls of one task never
            // overlap.
            if (state == 0)
                return QTimer::singleShot(m_work.pollMilliseconds, this, [=, this] { poll(id, start); });
            if (state == 1) {
                ++m_tally.done;
                m_tally.seconds.push_back(double(m_clock.elapsed() - start) / 1000);
            } else {
                m_tally.fail("state " + QString::number(state) + ", " + reply["data"]["reason"].toString("no reason"));
            }
            ended();
        });
    }

    // Each failed request ends up here. Without a token the sign-in itself failed and the client
    // can do nothing more. Otherwise the failed task is dropped, not tried again: while a queue is
    // polled it counts as ended, and before that the client moves on to its next task.
    void fail(const QString& why)
    {
        m_tally.fail(why);
        if (m_token.isEmpty())
            return finish();
        m_isPolling ? ended() : next();
    }

    void ended()
    {
        // Without a queue the end of a task is the cue for the next one. With a queue no more are
        // started, and the client finishes when the last of its tasks has ended.
        if (!m_work.queuesAll)
            return next();
        if (--m_unfinished == 0)
            finish();
    }

    void finish()
    {
        // Emptying `m_finished` makes the report happen once at most, which main's count of
        // running clients relies on. The timer puts the call off until the current handler has
        // returned.
        if (std::function<void()> finished = std::exchange(m_finished, {}))
            QTimer::singleShot(0, this, finished);
    }

    const Service& m_service;
    Work m_work;
    Tally& m_tally;
    std::function<void()> m_finished;
    QNetworkAccessManager m_network;
    QString m_token;
    QElapsedTimer m_clock;
    std::vector<std::pair<QString, qint64>> m_queue;
    int m_unfinished = 0;
    bool m_isPolling = false;
    bool m_isStopping = false;
};

// Takes its own copy to sort, so the tally keeps its order. Of 16 values, a share of 0.5 picks
// index 8, the ninth smallest, and 0.99 picks index 15, the longest. The bound matters for a share
// of 1, which would point past the end.
double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::ranges::sort(values);
    return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
}

void print(const char* name, const Tally& tally)
{
    int failed = 0;
    for (const auto& [why, count] : tally.failures)
        failed += count;
    std::cout << name << ": " << tally.done << " done, " << failed << " failed";
    if (!tally.seconds.empty())
        std::cout << "; whole task p50 " << percentile(tally.seconds, 0.5) << " s, p99 "
                  << percentile(tally.seconds, 0.99) << " s, longest " << std::ranges::max(tally.seconds) << " s";
    std::cout << '\n';
    for (const auto& [why, count] : tally.failures)
        std::cout << "  " << count << " × " << why.toStdString() << '\n';
}

} // namespace

// Checks the options first, so that a wrong one starts nothing. Then it starts the service on an
// empty data folder, reads its address and certificate, runs the clients in the event loop until
// the last awaited one has finished, prints the tallies and stops the service.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Loads the local service with the tasks of many users at once.");
    parser.addHelpOption();
    parser.addOptions({
        {"service", "The service program to start.", "PATH",
         QCoreApplication::applicationDirPath() + "/mattecraft-service"},
        {"clients", "Users running tasks one after another.", "N", "16"},
        {"seconds", "How long the clients go on starting tasks.", "S", "60"},
        {"tasks", "Tasks for each client, in place of a time.", "N"},
        {"kind",
         "cutout, clarity or marks; or the clients' kinds in turn, such as cutout,clarity,marks or "
         "cutout:14,clarity:2.",
         "KIND", "cutout"},
        {"picture", "PATH, PATH@WxH, or a colour such as white@800x600.", "PICTURE",
         QString(SAMPLES_FOLDER) + "/portrait.jpg"},
        {"backlog", "Tasks that one more user starts at once, before the clients begin.", "N", "0"},
        {"backlog-kind", "The kind of those tasks.", "KIND", "cutout"},
        {"backlog-picture", "Their picture.", "PICTURE"},
        {"wait-backlog", "Wait for the backlog to end, too."},
        {"poll", "Milliseconds between the polls of a task.", "MS", "50"},
        {"watch", "Seconds to go on reading the service's memory once the clients have ended, every 5 s.", "S", "0"},
        {"port", "The port that the service listens on; 0 lets it choose.", "N", "0"},
    });
    parser.process(application);

    const int clientCount = parser.value("clients").toInt();
    const std::optional<std::vector<QString>> kinds = kindsOf(parser.value("kind"), clientCount);
    const auto backlogKind = kKinds.find(parser.value("backlog-kind"));
    const std::optional<Picture> picture = pictureOf(parser.value("picture"));
    const std::optional<Picture> backlogPicture =
        pictureOf(parser.value(parser.isSet("backlog-picture") ? "backlog-picture" : "picture"));
    if (!kinds || backlogKind == kKinds.end() || !picture || !backlogPicture) {
        std::cerr << "Unknown kind or unreadable picture\n";
        return EXIT_FAILURE;
    }

    // Declared before the process and so destroyed after it: on each way out the service has ended
    // before its folder is removed.
    QTemporaryDir data;
    QProcess process;
    // Only the error channel is passed through; standard output stays with this program, which
    // reads the service's first line from it.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(parser.value("service"), {"--data", data.path(), "--port", parser.value("port")});
    if (!process.waitForStarted() || !process.waitForReadyRead(30'000)) {
        // The service has said why on the error channel, which is this one's.
        std::cerr << "The service did not start\n";
        return EXIT_FAILURE;
    }
    Service service;
    // The address is what follows the second space of the service's first line of output.
    service.baseUrl = QString::fromUtf8(process.readLine()).section(' ', 2).trimmed();
    service.pid = process.processId();
    const QSettings settings(data.filePath("settings.ini"), QSettings::IniFormat);
    // Read after that first line has arrived, from the data folder given to the service. The
    // certificate is added to the system's, and without it a connection to a service that signs
    // its own would be refused.
    service.tls.addCaCertificates(settings.value("network/ca_certificate").toString());
    std::cout << "Service " << service.baseUrl.toStdString() << ", pid " << service.pid << ", "
              << memoryOf(service.pid).now / (1 << 20) << " MB, " << picture->size.width() << " x "
              << picture->size.height() << " picture of " << picture->jpeg.size() / 1024 << " KB\n";

    const bool byCount = parser.isSet("tasks");
    const int backlog = parser.value("backlog").toInt();
    // A map keeps its elements in place as it grows, so the clients' references to their tallies
    // stay valid. The clients are declared after the tallies and are therefore destroyed before
    // them.
    std::map<QString, Tally> tallies;
    Tally backlogTally;
    std::vector<std::unique_ptr<Client>> clients;
    // Counts the clients that the run waits for. The last one to finish ends the event loop.
    int running = 0;
    const auto finished = [&] {
        if (--running == 0)
            application.quit();
    };
    const auto startClients = [&] {
        for (int i = 0; i < clientCount; ++i) {
            ++running;
            clients.push_back(std::make_unique<Client>(service,
                                                       Client::Work{&kKinds.at((*kinds)[i]), &*picture,
                                                                    byCount ? parser.value("tasks").toInt() : -1, false,
                                                                    parser.value("poll").toInt()},
                                                       tallies[(*kinds)[i]], finished));
            clients.back()->start();
        }
        // With no clients and no awaited backlog nobody would ever call `finished`, so the loop is
        // ended here.
        if (running == 0)
            application.quit();
        // Counted from the start of the clients, after any backlog has been queued. With `--tasks`
        // no timer is set and each client stops by its own count.
        if (!byCount)
            QTimer::singleShot(parser.value("seconds").toInt() * 1000, [&] {
                for (auto& client : clients)
                    client->stop();
            });
    };
    // The clients begin once the backlog is queued, so that they meet all of it.
    if (backlog > 0) {
        const bool isAwaited = parser.isSet("wait-backlog");
        // An awaited backlog counts as one more running client; otherwise its end is ignored and
        // the run may finish while its tasks are still going.
        running += isAwaited;
        clients.push_back(std::make_unique<Client>(
            service,
            Client::Work{&backlogKind->second, &*backlogPicture, backlog, true, parser.value("poll").toInt(),
                         [&] {
                             std::cout << "The backlog is queued\n";
                             startClients();
                         }},
            backlogTally, isAwaited ? std::function<void()>(finished) : [] {}));
        clients.back()->start();
    } else {
        // Run from the event loop instead of directly, because a `quit` called before `exec` would
        // have no effect.
        QTimer::singleShot(0, startClients);
    }

    QElapsedTimer wall;
    wall.start();
    // Taken off the final reading, so that the service's start-up is not counted. The peak memory
    // has no such base and covers the service's whole life.
    const double startingTime = processorTimeOf(service.pid);
    application.exec();

    const Memory memory = memoryOf(service.pid);
    const double processorTime = processorTimeOf(service.pid) - startingTime;
    if (tallies.size() == 1)
        print("clients", tallies.begin()->second);
    for (const auto& [name, tally] : tallies)
        if (tallies.size() > 1)
            print(qPrintable("clients, " + name), tally);
    if (backlog > 0)
        print("backlog", backlogTally);
    std::cout << "In " << wall.elapsed() / 1000.0 << " s; the service's peak memory " << memory.peak / (1 << 20)
              << " MB, " << memory.now / (1 << 20) << " MB at the end; its processor time " << processorTime << " s\n";
    // A value that is no multiple of 5 is rounded down: 12 gives readings at 5 and 10 s.
    for (int seconds = 5; seconds <= parser.value("watch").toInt(); seconds += 5) {
        std::this_thread::sleep_for(std::chrono::seconds(5));
        std::cout << "  " << seconds << " s later: " << memoryOf(service.pid).now / (1 << 20) << " MB\n" << std::flush;
    }
    // It waits for the tasks that run, which the backlog may still hold.
    process.terminate();
    // A service that has not ended 5 s after being asked is killed.
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished();
    return EXIT_SUCCESS;
}
