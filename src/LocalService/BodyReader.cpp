#include "LocalService/BodyReader.h"

#include "LocalService/DiskReserve.h"
#include "LocalService/TaskQueue.h"
#include "Platform/Core/Folders.h"

#include <QFile>

#include <cstring>

#include <unistd.h>

namespace LocalService {

namespace {

/// What content kept in memory may grow by at a time, beyond what has arrived.
constexpr qsizetype kLargestGrowth = 64 << 10;
/// MIME's longest.
constexpr qsizetype kLongestBoundary = 70;

/// Those handed to the closing worker that it has not yet closed.
std::atomic<int> filesWaiting = 0;

/// The parameters of a header's value, such as `form-data; name="a"; filename="b;c.png"`, by lower-case name. Quoted
/// values may hold ";" and escaped quotes.
QMap<QByteArray, QByteArray> parametersOf(QByteArrayView value)
{
    QMap<QByteArray, QByteArray> parameters;
    qsizetype at = value.indexOf(';');
    while (at >= 0 && at < value.size()) {
        ++at;
        const qsizetype equals = value.indexOf('=', at);
        if (equals < 0)
            break;
        const QByteArray name = value.sliced(at, equals - at).trimmed().toByteArray().toLower();
        QByteArray text;
        at = equals + 1;
        while (at < value.size() && value[at] == ' ')
            ++at;
        if (at < value.size() && value[at] == '"') {
            for (++at; at < value.size() && value[at] != '"'; ++at) {
                if (value[at] == '\\' && at + 1 < value.size())
                    ++at;
                text += value[at];
            }
            at = value.indexOf(';', at);
        } else {
            const qsizetype end = value.indexOf(';', at);
            text = value.sliced(at, (end < 0 ? value.size() : end) - at).trimmed().toByteArray();
            at = end;
        }
        parameters[name] = text;
    }
    return parameters;
}

/// The boundary of a multipart form's Content-Type, empty where it names none; none for any other type.
std::optional<QByteArray> formBoundaryOf(const QString& contentType)
{
    const QByteArray type = contentType.toUtf8();
    if (!type.split(';').first().trimmed().toLower().startsWith("multipart/form-data"))
        return std::nullopt;
    return parametersOf(type).value("boundary");
}

/// The refusal of a form's boundary that is missing or longer than MIME allows.
std::optional<Reply> refuseBoundary(const QByteArray& boundary)
{
    if (boundary.isEmpty())
        return Reply::failure(400, "A form needs a boundary", 400);
    if (boundary.size() > kLongestBoundary)
        return Reply::failure(400, QString("A form's boundary has at most %1 characters").arg(kLongestBoundary), 400);
    return std::nullopt;
}

Reply unreadable()
{
    return Reply::failure(400, "The body could not be read", 400);
}

} // namespace

// Closing on a thread of its own: where the filesystem discards a file's blocks as they are freed, at its last close,
// that waits for the disk, and would hold up every connection that the closing thread serves while thousands of refused
// bodies go at once. Those left are closed before the process ends.
TaskQueue& fileClosings()
{
    static TaskQueue queue({.workers = 1});
    return queue;
}

int filesWaitingToClose()
{
    return filesWaiting;
}

bool MemoryBudget::charge(qint64 bytes)
{
    qint64 charged = m_charged.load();
    do {
        if (charged + bytes > m_bytes)
            return false;
    } while (!m_charged.compare_exchange_weak(charged, charged + bytes));
    if (m_within && !m_within->charge(bytes)) {
        m_charged -= bytes;
        return false;
    }
    return true;
}

void MemoryBudget::release(qint64 bytes)
{
    m_charged -= bytes;
    if (m_within)
        m_within->release(bytes);
}

Spooler::~Spooler()
{
    m_budget.release(m_charged);
    if (!m_file)
        return;
    // Its name goes at once, which costs nothing while it is open; its blocks go as it is closed, on the worker.
    ::unlink(QFile::encodeName(m_file->fileName()).constData());
    m_file->setAutoRemove(false);
    // Where it cannot be handed on, the file is closed here all the same, with the spooler or with its task.
    ++filesWaiting;
    try {
        fileClosings().add({{}, 0, [file = std::shared_ptr(std::move(m_file))]() mutable {
                                file.reset();
                                --filesWaiting;
                            }});
    } catch (const std::exception&) {
        --filesWaiting;
    }
}

bool Spooler::reserve(qsizetype more)
{
    const qsizetype needed = m_bytes.size() + more;
    if (needed <= m_chargedForBytes)
        return true;
    // Growing by half again, as the array would, so that a body is not copied for every piece; but by no more than a
    // few pieces at a time, so that little of what is charged lies unused.
    const qsizetype grown = std::min(std::max(needed, m_chargedForBytes * 3 / 2), needed + kLargestGrowth);
    for (const qsizetype room : {grown, needed}) {
        if (m_budget.charge(room - m_chargedForBytes)) {
            m_charged += room - m_chargedForBytes;
            m_chargedForBytes = room;
            m_bytes.reserve(room);
            return true;
        }
    }
    return false;
}

bool Spooler::append(QByteArrayView data)
{
    m_size += data.size();
    if (!m_file && reserve(data.size())) {
        m_bytes.append(data);
        return true;
    }
    if (!leavesDiskReserve(m_folder, m_bytes.size() + data.size()))
        return false;
    if (!m_file) {
        // Owner-only, and removed unless it is taken whole.
        m_file = std::make_unique<QTemporaryFile>(m_folder + "/body-XXXXXX");
        // Unbuffered, as pieces come large enough, so that no buffer of the file's stays for each body in flight.
        // (QTemporaryFile takes a mode through its base alone.)
        QFile& file = *m_file;
        if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered) || m_file->write(m_bytes) != m_bytes.size())
            return false;
        m_bytes = {};
        m_budget.release(m_chargedForBytes);
        m_charged -= std::exchange(m_chargedForBytes, 0);
    }
    return m_file->write(data.data(), data.size()) == data.size();
}

std::optional<Content> Spooler::take()
{
    const qint64 size = std::exchange(m_size, 0);
    m_chargedForBytes = 0;
    if (!m_file)
        return Content(std::exchange(m_bytes, {}));
    const std::unique_ptr<QTemporaryFile> file = std::move(m_file);
    if (!file->flush())
        return std::nullopt;
    file->setAutoRemove(false);
    return Content({}, std::make_shared<SpoolFile>(file->fileName(), size));
}

BodyReader::BodyReader(const QString& contentType, bool takesForm, const QString& spoolFolder, qint64 largestInMemory,
                       MemoryBudget& inFlight)
    : m_budget(largestInMemory, &inFlight), m_content(spoolFolder, m_budget)
{
    const std::optional<QByteArray> boundary = formBoundaryOf(contentType);
    if (!takesForm || !boundary)
        return;
    m_stage = Stage::preamble;
    if (const std::optional<Reply> refusal = refuseBoundary(*boundary)) {
        refuse(*refusal);
        return;
    }
    m_delimiter = "\r\n--" + *boundary;
    // So that a boundary at the very start is found as the others are.
    m_pending = "\r\n";
    m_fallback.assign(m_delimiter.size(), 0);
    for (qsizetype at = 1, length = 0; at < m_delimiter.size(); ++at) {
        while (length > 0 && m_delimiter[at] != m_delimiter[length])
            length = m_fallback[length - 1];
        if (m_delimiter[at] == m_delimiter[length])
            ++length;
        m_fallback[at] = length;
    }
}

bool BodyReader::take(QByteArrayView piece)
{
    if (m_refusal)
        return false;
    if (m_stage == Stage::plain)
        return m_content.append(piece) || refuse(unstoredReply());
    if (m_stage == Stage::end)
        return true;
    m_pending.append(piece);
    return takeFormPiece();
}

bool BodyReader::takeFormPiece()
{
    for (;;) {
        switch (m_stage) {
        case Stage::preamble: {
            const qsizetype found = findDelimiter();
            if (found < 0) {
                const qsizetype passed = m_pending.size() - m_matched;
                m_pending.remove(0, passed);
                m_searched -= passed;
                return true;
            }
            m_pending.remove(0, found + m_delimiter.size());
            m_stage = Stage::delimiter;
            break;
        }
        case Stage::delimiter: {
            if (m_pending.startsWith("--")) {
                m_stage = Stage::end;
                m_pending.clear();
                return true;
            }
            const qsizetype lineEnd = findOnFromLastSearch("\r\n");
            // What has come may end in the line's CR, which is not counted, wherever the piece was cut.
            if (lineEnd < 0)
                return m_pending.size() <= kLongestPartHead + 1 || refuse(unreadable());
            // Only blanks may follow a boundary on its line.
            if (lineEnd > kLongestPartHead || !m_pending.first(lineEnd).trimmed().isEmpty())
                return refuse(unreadable());
            m_pending.remove(0, lineEnd + 2);
            m_searched = 0;
            m_stage = Stage::partHead;
            break;
        }
        case Stage::partHead: {
            const qsizetype end = m_pending.startsWith("\r\n") ? 0 : findOnFromLastSearch("\r\n\r\n");
            // Likewise for the first three bytes of the head's end.
            if (end < 0)
                return m_pending.size() <= kLongestPartHead + 3 || refuse(unreadable());
            if (end > kLongestPartHead || !beginPart(QByteArrayView(m_pending).first(end)))
                return refuse(unreadable());
            m_pending.remove(0, end == 0 ? 2 : end + 4);
            // An empty head is known by its start, before the search for its end has found it.
            m_searched = 0;
            m_stage = Stage::partContent;
            break;
        }
        case Stage::partContent: {
            const qsizetype found = findDelimiter();
            const qsizetype complete = found >= 0 ? found : m_pending.size() - m_matched;
            if (complete > 0 && !m_content.append(QByteArrayView(m_pending).first(complete)))
                return refuse(unstoredReply());
            if (found < 0) {
                m_pending.remove(0, complete);
                m_searched -= complete;
                return true;
            }
            m_pending.remove(0, found + m_delimiter.size());
            if (!endPart())
                return false;
            m_stage = Stage::delimiter;
            break;
        }
        case Stage::plain:
        case Stage::end:
            return true;
        }
    }
}

qsizetype BodyReader::findDelimiter()
{
    const char* const data = m_pending.constData();
    const qsizetype size = m_pending.size();
    // Counted here and added once, which costs the loop nothing.
    qint64 steps = size - m_searched;
    const auto counted = [&](qsizetype found) {
        m_searchSteps += steps;
        return found;
    };
    for (; m_searched < size; ++m_searched) {
        if (m_matched == 0) {
            // Content seldom holds the delimiter's first byte, which memchr passes over quickly.
            const void* first = std::memchr(data + m_searched, m_delimiter[0], size_t(size - m_searched));
            if (!first)
                break;
            m_searched = static_cast<const char*>(first) - data;
        }
        const char byte = data[m_searched];
        for (; m_matched > 0 && m_delimiter[m_matched] != byte; ++steps)
            m_matched = m_fallback[m_matched - 1];
        if (m_delimiter[m_matched] == byte && ++m_matched == m_delimiter.size()) {
            const qsizetype start = m_searched + 1 - m_matched;
            steps -= size - m_searched - 1;
            m_searched = m_matched = 0;
            return counted(start);
        }
    }
    m_searched = size;
    return counted(-1);
}

qsizetype BodyReader::findOnFromLastSearch(QByteArrayView text)
{
    // What was searched may end in the text's first bytes.
    const qsizetype from = std::max<qsizetype>(0, m_searched - text.size() + 1);
    const qsizetype found = m_pending.indexOf(text, from);
    m_searchSteps += (found < 0 ? m_pending.size() : found + text.size()) - from;
    if (found < 0)
        m_searched = m_pending.size();
    return found;
}

bool BodyReader::beginPart(QByteArrayView head)
{
    if (m_parts.size() == kMostParts)
        return refuse(Reply::failure(400, QString("A form has at most %1 parts").arg(kMostParts), 400));
    m_partHeads += head.size();
    if (m_partHeads > kLongestPartHeads)
        return refuse(Reply::failure(
            400, QString("A form's parts' heads hold at most %1 KiB together").arg(kLongestPartHeads >> 10), 400));
    FormPart part;
    for (const QByteArrayView line : head.toByteArray().split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.first(colon).trimmed().toByteArray().toLower();
        const QByteArrayView value = line.sliced(colon + 1).trimmed();
        if (name == "content-type") {
            part.contentType = QString::fromUtf8(value);
        } else if (name == "content-disposition") {
            const QMap<QByteArray, QByteArray> parameters = parametersOf(value);
            part.name = QString::fromUtf8(parameters.value("name"));
            part.fileName = QString::fromUtf8(parameters.value("filename"));
        }
    }
    m_parts.append(part);
    return true;
}

bool BodyReader::endPart()
{
    std::optional<Content> content = m_content.take();
    if (!content)
        return refuse(unstoredReply());
    m_parts.last().content = std::move(content->bytes);
    m_parts.last().file = std::move(content->file);
    return true;
}

bool BodyReader::refuse(Reply reply)
{
    if (!m_refusal)
        m_refusal = std::move(reply);
    return false;
}

std::optional<Reply> BodyReader::finish(Request& request)
{
    if (m_refusal)
        return m_refusal;
    if (m_stage == Stage::plain) {
        std::optional<Content> content = m_content.take();
        if (!content)
            return unstoredReply();
        request.body = std::move(content->bytes);
        request.bodyFile = std::move(content->file);
        return std::nullopt;
    }
    if (m_stage != Stage::end)
        return unreadable();
    request.parts = std::move(m_parts);
    return std::nullopt;
}

std::optional<Reply> refuseFormBoundary(const QString& contentType)
{
    const std::optional<QByteArray> boundary = formBoundaryOf(contentType);
    return boundary ? refuseBoundary(*boundary) : std::nullopt;
}

std::optional<Reply> readSmallContentBack(Request& request, qint64 largest)
{
    const auto readBack = [&largest](QByteArray& bytes, std::shared_ptr<const SpoolFile>& file) {
        if (!file || file->size() > largest)
            return true;
        const Result<QByteArray> read = readFile(file->path());
        if (!read || read->size() != file->size())
            return false;
        bytes = *read;
        largest -= bytes.size();
        file.reset();
        return true;
    };
    bool isRead = readBack(request.body, request.bodyFile);
    for (FormPart& part : request.parts) {
        if (part.fileName.isEmpty())
            isRead = isRead && readBack(part.content, part.file);
    }
    return isRead ? std::nullopt : std::optional(unstoredReply());
}

} // namespace LocalService
