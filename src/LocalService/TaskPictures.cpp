#include "LocalService/TaskPictures.h"

#include "Platform/Core/ImageCodec.h"

#include <QFile>
#include <QImageReader>

namespace LocalService {
namespace {

/// A GIF's frames are drawn on its logical screen, which is decoded whole, while the reader tells the first frame's
/// size.
QSize gifScreenOf(const QString& path)
{
    QFile file(path);
    const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(10) : QByteArray();
    if (head.size() < 10)
        return {};
    const auto number = [&](int at) { return int(quint8(head[at])) | int(quint8(head[at + 1])) << 8; };
    return {number(6), number(8)};
}

} // namespace

QString nameOf(Refusal refusal)
{
    switch (refusal) {
    case Refusal::notAPicture:
        return "not_a_picture";
    case Refusal::damaged:
        return "damaged";
    case Refusal::tooLarge:
        return "too_large";
    case Refusal::tooLong:
        return "too_long";
    case Refusal::noSubject:
        return "no_subject";
    case Refusal::busy:
        return "busy";
    }
    return {};
}

Result<QSize, Refusal> taskPictureSize(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (reader.format().isEmpty())
        return Refusal::notAPicture;
    QSize size = reader.size();
    if (reader.format() == "gif")
        size = size.expandedTo(gifScreenOf(path));
    if (size.isEmpty())
        return Refusal::damaged;
    if (std::max(size.width(), size.height()) > kLargestSide ||
        qint64(size.width()) * size.height() > kLargestPixelCount)
        return Refusal::tooLarge;
    // Such as a drawing, which has a size but no pixels of its own.
    if (!ImageCodec::sizeOfFile(path).isValid())
        return Refusal::notAPicture;
    return size;
}

} // namespace LocalService
