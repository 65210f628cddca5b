#pragma once

#include "Platform/Photos/PhotoAsset.h"

#include <QImage>
#include <QUrl>

#include <optional>

enum class QFMediaModelType { photo, video, livePhoto, photoGif };
enum class QFMediaModelSubType { photo, video };
enum class QFMediaProcessState { wait, processing, succ, failed, saving };

/// A library item or a picked file, on its way from where it was chosen to the screens that work on it. Whoever makes
/// one fills in what they know, and holders share it by `std::shared_ptr`.
struct QFMediaModel {
    /// The asset's own, else the one that was set.
    std::optional<QString> localIdentifier() const { return asset ? asset->localIdentifier : m_localIdentifier; }
    void setLocalIdentifier(const QString& identifier) { m_localIdentifier = identifier; }

    /// The asset's duration as `durationText` writes it, worked out once. Empty without an asset.
    QString videoTime() const;
    void setVideoTime(const QString& text) { m_videoTime = text; }

    // The picture comes from the first of these three that is set.
    std::optional<PhotoAsset> asset;
    std::optional<QUrl> fileURL;
    std::optional<QString> localPath;

    std::optional<QFMediaModelType> photoType;
    std::optional<QFMediaModelSubType> subMediaType;
    /// The position in the list of its kind, photos or videos.
    qint64 currentItemIndex = 0;
    /// The size at which its picture is asked for.
    std::optional<QSizeF> requestSize;

    /// Whether the device holds only a placeholder.
    bool isICloud = false;
    bool iCloudDownloading = false;
    double iCloudProgress = 0;
    std::optional<qint32> iCloudRequestID;

    // Carried for the record's holders.
    std::optional<QUrl> avAsset;
    QImage thumbPhoto;
    QImage previewPhoto;
    std::optional<QString> albumName;
    qint64 currentAlbumIndex = 0;
    bool selected = false;
    std::optional<qint64> selectedIndex;
    std::optional<QString> selectIndexStr;
    bool dateCellIsVisible = false;
    QSizeF imageSize{0, 0};
    std::optional<QUrl> saveFileURL;
    QFMediaProcessState processState = QFMediaProcessState::wait;
    std::optional<QString> dealPhotoPath;
    std::optional<QByteArray> imgData;
    std::optional<double> imgShowScale;

private:
    std::optional<QString> m_localIdentifier;
    mutable std::optional<QString> m_videoTime;
};

/// "00:07" below a minute, and from there "1:05", with minutes that are neither padded nor capped.
QString durationText(qint64 seconds);
