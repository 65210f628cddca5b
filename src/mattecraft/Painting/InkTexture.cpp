/*
 * Builds textures from images or encoded data and encodes them back to PNG. Encoded data is
 * decoded first and then takes the same path as an image, so a null picture is refused in one
 * place.
 */
#include "mattecraft/Painting/InkTexture.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/ImageCodec.h"
#include "mattecraft/Painting/Raster/Raster.h"

#include <QUuid>

InkResult<std::shared_ptr<InkTexture>> InkTexture::fromImage(const QImage& image, const std::optional<QString>& id)
{
    if (image.isNull())
        return InkError{InkError::Kind::coding, "The texture is not a picture"};
    return std::make_shared<InkTexture>(id ? *id : newInkIdentifier(), image);
}

InkResult<std::shared_ptr<InkTexture>> InkTexture::fromData(const QByteArray& data, const std::optional<QString>& id)
{
    return fromImage(ImageCodec::decode(data), id);
}

// The size is in points, so 300 pixels at a scale of 3 measure 100. Converting here gives the
// drawing code a single pixel format.
InkTexture::InkTexture(QString id, const QImage& image)
    : size(QSizeF(image.size()) / DeviceProfile::screenScale()), m_id(std::move(id)),
      m_texture(image.convertToFormat(Raster::kFormat))
{
}

std::optional<QByteArray> InkTexture::makePNGData() const
{
    const QByteArray data = ImageCodec::encodePng(m_texture);
    // An empty encoding counts as a failure.
    return data.isEmpty() ? std::nullopt : std::optional(data);
}

QString newInkIdentifier()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}
