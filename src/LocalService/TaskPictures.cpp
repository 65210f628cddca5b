#include "LocalService/TaskPictures.h"

#include "Platform/Core/ImageCodec.h"

#include <QImageReader>

namespace LocalService {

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
    }
    return {};
}

Result<QSize, Refusal> taskPictureSize(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (reader.format().isEmpty())
        return Refusal::notAPicture;
    const QSize size = reader.size();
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
