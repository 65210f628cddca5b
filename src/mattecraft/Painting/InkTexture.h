#pragma once

#include "mattecraft/Painting/InkError.h"

#include <QImage>

#include <memory>
#include <optional>

/// A picture with the id by which brushes, decals and documents refer to it.
class InkTexture {
public:
    /// Without an id it gets a new UUID.
    static InkResult<std::shared_ptr<InkTexture>> fromImage(const QImage& image, const std::optional<QString>& id = {});
    static InkResult<std::shared_ptr<InkTexture>> fromData(const QByteArray& data,
                                                           const std::optional<QString>& id = {});

    InkTexture(QString id, const QImage& image);

    const QString& id() const { return m_id; }
    /// Premultiplied.
    const QImage& texture() const { return m_texture; }
    std::optional<QByteArray> makePNGData() const;

    /// In points on this screen.
    QSizeF size;

    bool operator==(const InkTexture& other) const { return m_id == other.m_id; }
    friend size_t qHash(const InkTexture& texture, size_t seed = 0) { return qHash(texture.m_id, seed); }

private:
    QString m_id;
    QImage m_texture;
};

using InkTextures = std::vector<std::shared_ptr<InkTexture>>;

/// The form of the names and ids that the engine makes up.
QString newInkIdentifier();
