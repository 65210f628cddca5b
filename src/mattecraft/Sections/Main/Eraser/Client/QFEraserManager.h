#pragma once

#include "Platform/Core/Clock.h"
#include "QFCommonTools/QFError.h"

#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QUrl>
#include <QVariantMap>

#include <memory>

struct QFCategoriesThemeModel;
struct QFMediaModel;

/// The kinds of picture that a background chooser shows.
enum class QFImageShowType { custom, net, color };
QString rawValueOf(QFImageShowType type);
std::optional<QFImageShowType> imageShowTypeOf(const QString& rawValue);

/// The client of the cut-out service, and what the editing screens share.
///
/// Everything is called on the main thread. The roads return at once and do their pixel work in the background;
/// progress and completion come later, on the main thread, so a screen wraps them in `guarded`. Either may be empty.
/// Start times are `Clock::uptime()`.
class QFEraserManager {
public:
    /// The values are those on the wire.
    enum class CutOutType { defaultType, PerSon, Object, Stamp };
    static std::optional<CutOutType> cutOutTypeOf(qint64 rawValue);

    struct CutoutResult {
        bool success = false;
        /// A PNG of the photo's upright size.
        QByteArray cutoutData;
        /// As it was downloaded.
        QByteArray maskData;
        /// "fileName", "file_id" and "cutout_type" on success, and "fileName" when a task failed.
        /// An earlier failure or a time-out leaves one empty text under the empty key.
        QVariantMap info;
        /// `cutoutData` decoded, and the mask stretched to it.
        QImage cutoutImage;
        QImage maskImage;
        /// Why the service says that the task failed, such as "too_large"; empty when it does not say.
        QString failureReason;
        /// Whether the failure is a mask that leaves nothing of the photo opaque.
        bool isEmpty = false;

        /// The caller's name for a photo of a batch; empty for a single photo.
        std::optional<QString> fileName() const;
        /// The uploaded photo's resource id, with which it can be cut again.
        std::optional<QString> fileId() const;
        /// The type that the service applied.
        std::optional<CutOutType> cutoutType() const;
    };

    /// In percent, from 5 to 99.
    using Progress = std::function<void(int percent)>;
    using CutoutCompletion = std::function<void(const CutoutResult&)>;
    /// The address of the finished picture, or nothing on failure.
    using RetouchCompletion = std::function<void(const std::optional<QUrl>& resultURL)>;

    static QFEraserManager& shared();

    /// Uploads a photo, has it segmented and composes the cut-out. It completes once, and gives up after 50 s unless
    /// another cut-out has started or ended meanwhile: the process has one watchdog.
    static void cutout(const QByteArray& imageData, Progress progress, CutoutCompletion completion);

    /// Goes on from the reply to a `MatteCraftApi::CutoutTask`, for a photo that is uploaded already. No watchdog
    /// starts.
    static void didCreateCutoutTask(const QFResult<QJsonObject>& reply, Progress progress, CutoutCompletion completion,
                                    const QByteArray& photoData, const QString& resourceId, Duration taskStartTime);

    /// Up to ten photos with distinct names. It completes once for each, in any order. A failure before the uploads
    /// and a time-out complete just once, for all.
    static void batchCutout(const QList<QByteArray>& images, const QStringList& fileNames, Progress progress,
                            CutoutCompletion completion);

    /// These two upload the data as it is, and stop asking for the result 20 s after `startTime`.
    static void enhancePortrait(const QByteArray& imageData, Progress progress, RetouchCompletion completion,
                                Duration startTime);
    /// The first image is the photo and the last the painted mask. `progress` is never called.
    static void removeWatermark(const QList<QByteArray>& images, Progress progress, RetouchCompletion completion,
                                Duration startTime);

    /// Returns the path of a new temporary file, and adds it to `mutableEraserImageFilePaths` even when writing failed.
    static QString saveTempPNG(const QImage& image);
    /// The same for a picture that was encoded in the background.
    static QString saveTempPNG(const QByteArray& png);

    /// Yields the photo as an upright PNG of at most 2000 pixels a side, or nothing.
    static void resizeForUpload(const QByteArray& imageData,
                                std::function<void(const std::optional<QByteArray>& png)> completion);

    /// The picked photo that the editing screens work on.
    std::shared_ptr<QFMediaModel> photoModel;
    QStringList mutableEraserImageFilePaths;
    QList<QColor> colorBackgroundList;
    /// The template categories that the picture-background chooser shows.
    QList<std::shared_ptr<QFCategoriesThemeModel>> imageBackgroundList;
    /// The user's own background photos.
    QList<std::shared_ptr<QFMediaModel>> customImageBackgoundList;
    /// The kind of photo being edited: 0, 1 or 2.
    int type = 0;

private:
    QFEraserManager() = default;
};
