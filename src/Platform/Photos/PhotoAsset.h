#pragma once

#include <QList>
#include <QSize>
#include <QString>

/// One item of the photo library. It is known by its name alone, so its file may turn out to be no picture.
struct PhotoAsset {
    enum class MediaType { unknown, image, video };
    static constexpr int kLivePhotoSubtype = 8;

    /// The file's path below the library's folder.
    QString localIdentifier;
    QString filePath;
    MediaType mediaType = MediaType::image;
    int mediaSubtypes = 0;
    /// Whether the picture has to be downloaded before it can be used.
    bool isCloudPlaceholder = false;
    /// When the file was last written, in nanoseconds since 1970.
    qint64 modificationTime = 0;
    /// In seconds; 0 for a photo.
    double duration = 0;

    QString fileName() const { return localIdentifier.section('/', -1); }
    /// The upright size, read from the file's header; 0 × 0 for what is no picture.
    QSize pixelSize() const;

    bool operator==(const PhotoAsset& other) const { return localIdentifier == other.localIdentifier; }
};

/// The whole library, or one of its folders.
struct PhotoCollection {
    /// The folder's path below the library's; empty for the whole library.
    QString localIdentifier;
    QString title;
    /// Oldest first.
    QList<PhotoAsset> assets;
};
