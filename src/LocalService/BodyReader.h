#pragma once

#include "LocalService/Messages.h"
#include "LocalService/TaskQueue.h"

#include <QTemporaryFile>

#include <atomic>

namespace LocalService {

/// Bytes that may be kept in memory, charged and released by whoever keeps them, from any thread. A budget may lie
/// within a larger one, which it charges too: a body's within the service's.
class MemoryBudget {
public:
    explicit MemoryBudget(qint64 bytes, MemoryBudget* within = nullptr) : m_bytes(bytes), m_within(within) {}
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    /// False, charging nothing, when `bytes` don't fit here or in the budgets that this one lies within.
    bool charge(qint64 bytes);
    void release(qint64 bytes);
    qint64 charged() const { return m_charged; }

private:
    const qint64 m_bytes;
    MemoryBudget* const m_within;
    std::atomic<qint64> m_charged = 0;
};

/// Keeps what it is given in memory while `budget` allows, and past that in a file of its own in `folder`. What it
/// kept stays charged until it is destroyed, though it was taken: its owner, who may still hold the bytes, goes with
/// it.
class Spooler {
public:
    Spooler(QString folder, MemoryBudget& budget) : m_folder(std::move(folder)), m_budget(budget) {}
    ~Spooler();
    Spooler(const Spooler&) = delete;
    Spooler& operator=(const Spooler&) = delete;

    /// False when the file cannot be written.
    bool append(QByteArrayView data);
    /// What was given; the spooler is empty after it. None when the file cannot be written.
    std::optional<Content> take();

private:
    /// Room for `more` bytes in memory, charged to the budget; false when it has none.
    bool reserve(qsizetype more);

    QString m_folder;
    MemoryBudget& m_budget;
    QByteArray m_bytes;
    /// What the budget has been charged for: `m_bytes`' room, and what was taken.
    qint64 m_charged = 0;
    qint64 m_chargedForBytes = 0;
    std::unique_ptr<QTemporaryFile> m_file;
    qint64 m_size = 0;
};

/// Reads a request's body as its pieces arrive: a multipart form into its parts where one is taken, anything else
/// whole. Large content is spooled to files, so that a body in flight takes little memory.
class BodyReader {
public:
    static constexpr qsizetype kMostParts = 100;
    /// A part's head that is longer is refused: it holds a name, a file name and a type. So is a longer line after a
    /// boundary, which holds blanks alone.
    static constexpr qsizetype kLongestPartHead = 16 << 10;
    /// What the parts' heads hold together at most: what is kept of them stays until the form is answered, beside
    /// the content's budget.
    static constexpr qsizetype kLongestPartHeads = 64 << 10;

    /// `contentType` is the request's; a form needs its boundary. Unless `takesForm`, a body typed as a form is kept
    /// whole, as any other. The body, or a form's parts together, keep at most `largestInMemory` bytes in memory, and
    /// no more than `inFlight`, which all bodies arriving at once share, allows; the rest goes to files.
    BodyReader(const QString& contentType, bool takesForm, const QString& spoolFolder, qint64 largestInMemory,
               MemoryBudget& inFlight);

    /// False, with `refusal` set, when the body can be taken no further.
    bool take(QByteArrayView piece);
    /// Puts the body into `request` once it has all arrived; else the refusal.
    std::optional<Reply> finish(Request& request);
    const std::optional<Reply>& refusal() const { return m_refusal; }
    /// The bytes that its searches for delimiters and heads' ends have looked at, and the steps back within the
    /// delimiter: what they cost, which grows with the content alone, whatever it holds and however it comes.
    qint64 searchSteps() const { return m_searchSteps; }

private:
    enum class Stage { plain, preamble, delimiter, partHead, partContent, end };

    bool takeFormPiece();
    /// Where the delimiter begins in `m_pending`, searching on from where the last search stopped, in time linear in
    /// the content whatever it holds; -1 while it has not come, and then the last `m_matched` bytes may begin it.
    qsizetype findDelimiter();
    /// Where `text` begins in `m_pending`, as `findDelimiter` but for a head's short terminators: so that a head that
    /// comes a byte at a time is not searched again for each. The stage that finds it starts the next search anew.
    qsizetype findOnFromLastSearch(QByteArrayView text);
    bool beginPart(QByteArrayView head);
    bool endPart();
    bool refuse(Reply reply);

    Stage m_stage = Stage::plain;
    /// "\r\n--" and the form's boundary: what ends each part.
    QByteArray m_delimiter;
    /// For each length of the delimiter's start, the longest proper end of that start that begins the delimiter too:
    /// how much still matches when the next byte does not.
    std::vector<qsizetype> m_fallback;
    /// Form content that may hold the start of a delimiter.
    QByteArray m_pending;
    /// How much of `m_pending` has been searched for the delimiter or a head's end, and how much of it the end of that
    /// matches the delimiter.
    qsizetype m_searched = 0;
    qsizetype m_matched = 0;
    qint64 m_searchSteps = 0;
    MemoryBudget m_budget;
    Spooler m_content;
    QList<FormPart> m_parts;
    qsizetype m_partHeads = 0;
    std::optional<Reply> m_refusal;
};

/// The refusal of a multipart form whose boundary is missing or longer than MIME allows, known from its head; none for
/// any other Content-Type.
std::optional<Reply> refuseFormBoundary(const QString& contentType);

/// The files of bodies that were not taken, whose names are gone already, wait here to be closed on a thread of its
/// own; `filesWaitingToClose` counts them, so that the connections that they outlive count them in their descriptors.
TaskQueue& fileClosings();
int filesWaitingToClose();

/// Reads back into memory what went to files for want of budget though it is small, as handlers read it from memory:
/// the body, or a form's fields that are no files, up to `largest` bytes in all. The refusal when a file cannot be
/// read.
std::optional<Reply> readSmallContentBack(Request& request, qint64 largest);

} // namespace LocalService
