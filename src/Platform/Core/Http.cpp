/*
 * Runs each HTTP request as a self-deleting Transfer, a child of the one Network object, whose
 * connection manager they all share. An attempt copies the caller's request, adds defaults, lets
 * the interceptor adapt it, waits for a network if configured to, and sends it. The reply or a
 * timer then leads to complete() or to fail(), which may ask the interceptor for another attempt.
 * The outcome is posted to the main loop, first to the monitor and then to the completion.
 * Everything here belongs to the main thread, since timers, replies and transfers share state
 * without locks.
 */
#include "Platform/Core/Http.h"

#include "Platform/Core/Certificates.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/Folders.h"
#include "Platform/Core/Reachability.h"
#include "Platform/Core/Strings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace Http {

namespace {

using Kind = Failure::Kind;

constexpr Duration kIdleLimit = 60s;
constexpr Duration kConnectivityCheckInterval = 250ms;
constexpr int kFirstErrorStatus = 400;

/// What a user is told of a failed transfer. The system's text is in the language of the desktop, not of the app.
QString transportWords(QNetworkReply::NetworkError error)
{
    using enum QNetworkReply::NetworkError;
    switch (error) {
    case ConnectionRefusedError:
    case RemoteHostClosedError:
    case HostNotFoundError:
    case TemporaryNetworkFailureError:
    case NetworkSessionFailedError:
    case UnknownNetworkError:
    case ProxyConnectionRefusedError:
    case ProxyConnectionClosedError:
    case ProxyNotFoundError:
    case ProxyTimeoutError:
    case UnknownProxyError:
        return platformText("http_unreachable");
    case TimeoutError:
        return platformText("http_timed_out");
    case SslHandshakeFailedError:
        return platformText("http_insecure");
    default:
        return platformText("http_transport");
    }
}

/// The one pool of connections, and the parent of every transfer.
class Network : public QObject {
public:
    static Network& shared()
    {
        static QPointer<Network> network;
        if (!network) {
            network = new Network(qApp);
            // Ended early, so that the manager's thread is gone before Qt unloads its TLS back end.
            qAddPostRoutine([] { delete network.data(); });
        }
        return *network;
    }

    // The transfers go first: the manager would otherwise finish their replies as it ends.
    ~Network() override { deleteTransfers(); }

    QNetworkAccessManager& manager() { return m_manager; }

    void deleteTransfers()
    {
        // The list is fetched anew each round because deleting a child removes it from its parent.
        while (!children().isEmpty())
            delete children().first();
    }

private:
    using QObject::QObject;

    // A member without a parent, so it does not appear in children(), where Transfer::all() casts
    // every entry to Transfer and deleteTransfers() deletes them.
    QNetworkAccessManager m_manager;
};

// Checked after the interceptor has run, since that may change the URL or headers. A line break
// inside a header value would start another header on the wire.
bool isSendable(const Request& request)
{
    const auto breaksLine = [](const Header& header) {
        return header.second.contains('\r') || header.second.contains('\n');
    };
    const QUrl& url = request.url;
    return url.isValid() && !url.host().isEmpty() && (url.scheme() == "https" || url.scheme() == "http") &&
           std::ranges::none_of(request.headers, breaksLine);
}

std::unique_ptr<QFile> openFile(const File& file)
{
    auto device = std::make_unique<QFile>(file.path);
    return device->open(QIODevice::ReadOnly) ? std::move(device) : nullptr;
}

// Escapes what would end the quoted value or its line early: a"b becomes "a%22b", with the outer
// quotes included.
QByteArray quoted(QString text)
{
    return '"' + text.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A").toUtf8() + '"';
}

// The three ways of sending a body. Each yields null when a file cannot be read.

QNetworkReply* transmit(const QNetworkRequest& request, Method method, const QByteArray& bytes)
{
    QNetworkAccessManager& manager = Network::shared().manager();
    // A GET goes out without its bytes; other methods state the length even when the body is
    // empty.
    if (method == Method::Get)
        return manager.get(request);
    QNetworkRequest sized = request;
    sized.setHeader(QNetworkRequest::ContentLengthHeader, bytes.size());
    return manager.sendCustomRequest(sized, methodName(method), bytes);
}

template <typename Source>
QNetworkReply* transmit(const QNetworkRequest& request, Method method, std::unique_ptr<Source> source)
{
    if (!source)
        return nullptr;
    QNetworkReply* reply = Network::shared().manager().sendCustomRequest(request, methodName(method), source.get());
    // Qt reads the source while the upload runs, so it has to live as long as the reply. As the
    // reply's child it is freed together with it.
    source.release()->setParent(reply);
    return reply;
}

QNetworkReply* transmit(const QNetworkRequest& request, Method method, const File& file)
{
    return transmit(request, method, openFile(file));
}

QNetworkReply* transmit(const QNetworkRequest& request, Method method, const Form& form)
{
    auto multipart = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    for (const FormPart& field : form) {
        QHttpPart part;
        const QByteArray disposition = "form-data; name=" + quoted(field.name);
        if (const auto* file = std::get_if<File>(&field.content)) {
            std::unique_ptr<QFile> device = openFile(*file);
            // Returning here frees the multipart object and with it the files opened for earlier
            // parts, which are its children. On success the chain of ownership is file, multipart,
            // reply.
            if (!device)
                return nullptr;
            part.setRawHeader("Content-Disposition",
                              disposition + "; filename=" + quoted(QFileInfo(file->path).fileName()));
            part.setRawHeader("Content-Type", contentTypeOf(file->path));
            part.setBodyDevice(device.get());
            device.release()->setParent(multipart.get());
        } else {
            part.setRawHeader("Content-Disposition", disposition);
            part.setBody(std::get<QString>(field.content).toUtf8());
        }
        multipart->append(part);
    }
    return transmit(request, method, std::move(multipart));
}

/// One request, through all its attempts. It deletes itself when it has completed.
class Transfer : public QObject {
public:
    Transfer(std::shared_ptr<const Configuration> configuration, Request request, Completion completion)
        : QObject(&Network::shared()), m_configuration(std::move(configuration)), m_request(std::move(request)),
          m_completion(std::move(completion))
    {
    }
    // Deleting a transfer stops its timers and its reply but calls no completion; abandonAll()
    // relies on that.
    ~Transfer() override { stopAttempt(); }

    static QList<Transfer*> all()
    {
        QList<Transfer*> transfers;
        for (QObject* child : Network::shared().children())
            transfers << static_cast<Transfer*>(child);
        return transfers;
    }

    // Compares identity, not content. Copies of a Client share one configuration object, so
    // cancelAll() on one copy also reaches requests started through another.
    bool belongsTo(const Configuration* configuration) const { return m_configuration.get() == configuration; }

    // None while the transfer waits for a network or for a retry, because nothing is on the wire
    // then.
    std::optional<Attempt> runningAttempt() const
    {
        return m_wire ? std::optional(Attempt{m_response.request.url, m_wire->start}) : std::nullopt;
    }

    void startAttempt()
    {
        // Starts from the untouched m_request, so that an interceptor's changes do not pile up
        // over retries. Status, body and failure of the previous attempt are cleared as well.
        m_response = {.request = m_request};
        Request& request = m_response.request;
        for (const auto& [name, value] : m_configuration->headers) {
            // Tests for null rather than empty: a header that the caller set to "" is present and
            // keeps the default out.
            if (request.header(name).isNull())
                request.setHeader(name, value);
        }
        // As a phone's own loading does, so that a server answers in the language of the device, not of the desktop.
        if (request.header("Accept-Language").isNull())
            request.setHeader("Accept-Language", DeviceProfile::languageTag().toUtf8());
        if (request.interceptor)
            request.interceptor->adapt(request);
        if (!isSendable(request))
            return complete(Failure{Kind::InvalidRequest, platformText("http_invalid_request")});

        if (const auto limit = request.timeLimit ? request.timeLimit : m_configuration->timeLimit)
            m_deadline.start(*limit, [this] { timeOut(); });
        // Starts the idle limit before the network check. sendWhenOnline() does not renew it, so a
        // wait for connectivity ends as TimedOut after 60 seconds, or sooner if the deadline is
        // shorter.
        noteProgress();
        sendWhenOnline();
    }

    void cancel()
    {
        if (!m_isComplete)
            complete(Failure{Kind::Cancelled, platformText("http_cancelled")});
    }

private:
    // Present only while a reply is under way, so its PendingWork lasts exactly as long as the
    // attempt is on the wire.
    struct Wire {
        QNetworkReply* reply;
        std::chrono::steady_clock::time_point start;
        PendingWork pending;
    };

    void sendWhenOnline()
    {
        if (Reachability::shared().isReachable())
            send();
        else if (m_configuration->waitsForConnectivity)
            m_wait.start(kConnectivityCheckInterval, [this] { sendWhenOnline(); });
        else
            fail({Kind::Offline, platformText("http_offline")});
    }

    void send()
    {
        const Request& request = m_response.request;
        QNetworkRequest outgoing(request.url);
        for (const auto& [name, value] : request.headers)
            outgoing.setRawHeader(name, value);
        trustExtraCertificate(outgoing);

        const auto start = std::chrono::steady_clock::now();
        QNetworkReply* reply =
            std::visit([&](const auto& body) { return transmit(outgoing, request.method, body); }, request.body);
        if (!reply)
            return complete(Failure{Kind::File, platformText("http_unreadable_file")});
        m_wire = Wire{reply, start};
        // All three connections have this transfer as their receiver, which lets stopAttempt() cut
        // them with a single disconnect.
        connect(reply, &QNetworkReply::uploadProgress, this, reporter(request.uploadProgress));
        connect(reply, &QNetworkReply::downloadProgress, this, reporter(request.downloadProgress));
        connect(reply, &QNetworkReply::finished, this, [this, reply] { receive(*reply); });
    }

    // Renews the idle limit on every signal, even the closing "0 of 0" that is not passed on.
    Progress reporter(Progress progress)
    {
        return [this, progress = std::move(progress)](qint64 done, qint64 total) {
            noteProgress();
            // Qt closes a transfer with "0 of 0".
            if (total != 0)
                notify(progress, done, total);
        };
    }

    void noteProgress()
    {
        m_idle.start(kIdleLimit, [this] { timeOut(); });
    }

    void timeOut() { fail({Kind::TimedOut, platformText("http_timed_out")}); }

    void receive(QNetworkReply& reply)
    {
        const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        m_response.status = status;
        // Qt reports error statuses as errors too, with codes above those of the network.
        const bool isErrorStatus = status >= kFirstErrorStatus && reply.error() >= QNetworkReply::ContentAccessDenied;
        // A 404 passes this check, though Qt reports it as an error, and is judged by the accepted
        // statuses below; with an empty list it even succeeds. A connection that breaks after a
        // status of 200 ends here as Transport.
        if (reply.error() != QNetworkReply::NoError && !isErrorStatus)
            return fail({Kind::Transport, transportWords(reply.error()), reply.errorString()});

        m_response.body = reply.readAll();
        const QList<int>& accepted = m_response.request.acceptedStatuses;
        if (accepted.isEmpty() || accepted.contains(status))
            complete(std::nullopt);
        else
            fail({Kind::RefusedStatus, platformText("http_refused_status").arg(status)});
    }

    // Ends the attempt, and the request too unless an interceptor asks for another try.
    // Cancellation does not pass through here, so it is not retried.
    void fail(const Failure& failure)
    {
        if (!m_request.interceptor)
            return complete(failure);
        // The answer may come much later; until then neither the old reply nor its timers may
        // report a second failure.
        stopAttempt();
        m_response.failure = failure;
        const auto answer = [this, failure](std::optional<Duration> delay) {
            // cancel() may have completed the request while the interceptor was deciding, and a
            // late answer must not revive it.
            if (m_isComplete)
                return;
            if (!delay)
                return complete(failure);
            // Counted when a retry is granted: the interceptor sees 0 at the first failure and 1
            // at the second.
            ++m_retryCount;
            if (*delay > 0ms)
                m_wait.start(*delay, [this] { startAttempt(); });
            else
                startAttempt();
        };
        // Hands over a copy, because an immediate answer runs startAttempt(), which overwrites
        // m_response while retry() may still be reading its argument.
        m_request.interceptor->retry(Response(m_response), m_retryCount, guarded(this, answer));
    }

    void complete(std::optional<Failure> failure)
    {
        stopAttempt();
        // Set before the outcome is posted, so that a cancel() in between does not complete the
        // request twice.
        m_isComplete = true;
        m_response.failure = std::move(failure);
        postToMain(this, [this] {
            // Takes ownership and leaves the parent before calling out. A callback that calls
            // abandonAll() then cannot delete this transfer while it is still running, and
            // cancelAll() no longer finds it.
            const std::unique_ptr<Transfer> self(this);
            setParent(nullptr);
            notify(m_configuration->monitor, m_response);
            notify(m_completion, m_response);
        });
    }

    void stopAttempt()
    {
        for (Timer* timer : {&m_deadline, &m_idle, &m_wait})
            timer->stop();
        if (const auto wire = std::exchange(m_wire, std::nullopt)) {
            // Disconnecting comes first because abort() emits finished(), which would run
            // receive() for an attempt already given up. Deletion is deferred since this may be
            // running inside one of the reply's own signals.
            wire->reply->disconnect(this);
            wire->reply->abort();
            wire->reply->deleteLater();
        }
    }

    std::shared_ptr<const Configuration> m_configuration;
    // Stays as the caller passed it; the adapted copy lives in m_response.
    Request m_request;
    Completion m_completion;
    Response m_response;
    std::optional<Wire> m_wire;
    Timer m_deadline;
    Timer m_idle;
    Timer m_wait;
    int m_retryCount = 0;
    bool m_isComplete = false;
};

} // namespace

QByteArray contentTypeOf(const QString& fileName)
{
    // Goes by the extension alone without opening the file; an unknown one gives
    // "application/octet-stream".
    return QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension).name().toUtf8();
}

void Task::cancel() const
{
    // The pointer turns null once the transfer is deleted, which makes a late cancel do nothing.
    if (m_transfer)
        static_cast<Transfer*>(m_transfer.data())->cancel();
}

Client::Client(Configuration configuration) : m_configuration(std::make_shared<Configuration>(std::move(configuration)))
{
}

Client& Client::shared()
{
    static Client client;
    return client;
}

Task Client::send(Request request, Completion completion) const
{
    Q_ASSERT(isMainThread());
    auto* transfer = new Transfer(m_configuration, std::move(request), std::move(completion));
    // Even if this fails at once, the completion is only posted, so the transfer still exists when
    // the Task is made.
    transfer->startAttempt();
    return Task(transfer);
}

Task Client::download(Request request, const QString& destination, Completion completion) const
{
    // Replaces the caller's list. A 204, for example, fails instead of emptying the destination.
    request.acceptedStatuses = {200};
    return send(std::move(request), [destination, completion = std::move(completion)](Response response) {
        if (!response.failure) {
            // The body is held in memory until it is written here. The monitor has already seen
            // the response, so a failed write is reported to the completion alone.
            if (const Result<> written = writeFile(destination, response.body); !written)
                response.failure = {Kind::File, written.error().message};
        }
        notify(completion, response);
    });
}

void Client::cancelAll() const
{
    for (Transfer* transfer : Transfer::all()) {
        if (transfer->belongsTo(m_configuration.get()))
            transfer->cancel();
    }
}

std::vector<Attempt> runningAttempts()
{
    std::vector<Attempt> attempts;
    for (const Transfer* transfer : Transfer::all()) {
        if (const auto attempt = transfer->runningAttempt())
            attempts.push_back(*attempt);
    }
    std::ranges::sort(attempts, {}, &Attempt::start);
    return attempts;
}

void abandonAll()
{
    Network::shared().deleteTransfers();
}

} // namespace Http
