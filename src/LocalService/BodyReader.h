#pragma once

#include "LocalService/Messages.h"

#include <QTemporaryFile>

namespace LocalService {

/// Keeps what it is given in memory up to `largestInMemory` bytes, and past that in a file of its own in `folder`.
class Spooler {
public:
    Spooler(QString folder, qint64 largestInMemory) : m_folder(std::move(folder)), m_largestInMemory(largestInMemory) {}

    /// False when the file cannot be written.
    bool append(QByteArrayView data);
    /// What was given; the spooler is empty after it. None when the file cannot be written.
    std::optional<Content> take();

private:
    QString m_folder;
    qint64 m_largestInMemory;
    QByteArray m_bytes;
    std::unique_ptr<QTemporaryFile> m_file;
    qint64 m_size = 0;
};

/// Reads a request's body as its pieces arrive: a multipart form into its parts where one is taken, anything else
/// whole. Large content is spooled to files, so that a body in flight takes little memory.
class BodyReader {
public:
    static constexpr qsizetype kMostParts = 100;

    /// `contentType` is the request's; a form needs its boundary. Unless `takesForm`, a body typed as a form is kept
    /// whole, as any other.
    BodyReader(const QString& contentType, bool takesForm, const QString& spoolFolder, qint64 largestInMemory);

    /// False, with `refusal` set, when the body can be taken no further.
    bool take(QByteArrayView piece);
    /// Puts the body into `request` once it has all arrived; else the refusal.
    std::optional<Reply> finish(Request& request);
    const std::optional<Reply>& refusal() const { return m_refusal; }

private:
    enum class Stage { plain, preamble, delimiter, partHead, partContent, end };

    bool takeFormPiece();
    bool beginPart(QByteArrayView head);
    bool endPart();
    bool refuse(Reply reply);

    Stage m_stage = Stage::plain;
    /// "\r\n--" and the form's boundary: what ends each part.
    QByteArray m_delimiter;
    /// Form content that may hold the start of a delimiter.
    QByteArray m_pending;
    Spooler m_content;
    QList<FormPart> m_parts;
    std::optional<Reply> m_refusal;
};

} // namespace LocalService
