/*
 * Keeps the state that the editing screens share in one process-wide object, and offers helpers
 * around it: enums to and from raw values, typed reading of a result's `info`, temporary PNG
 * files, and shrinking a photo for upload. Saving a file appends to the shared list without a
 * lock. The shrinking runs in the background and hands its result back through `qApp`.
 */
#include "mattecraft/Sections/Main/Eraser/Client/QFEraserManager.h"

#include "Platform/Core/Background.h"
#include "Platform/Core/Folders.h"
#include "Platform/Core/ImageCodec.h"
#include "QFCommonBridge/Log/LogServices.h"
#include "QFCommonConst/AppFolders.h"
#include "QFRenderLib/QFPhotoRenderTools.h"

#include <QCoreApplication>
#include <QUuid>

namespace {

constexpr QSize kEditingSize(2000, 2000);
// The order must be that of `QFImageShowType`, since both conversions use the enumerator's value
// as the index: `net` is 1 and so is "net".
const QStringList kShowTypeNames{"custom", "net", "color"};

std::optional<QString> textIn(const QVariantMap& info, const QString& key)
{
    return info.contains(key) ? std::optional(info[key].toString()) : std::nullopt;
}

} // namespace

QString rawValueOf(QFImageShowType type)
{
    return kShowTypeNames[int(type)];
}

std::optional<QFImageShowType> imageShowTypeOf(const QString& rawValue)
{
    const qsizetype index = kShowTypeNames.indexOf(rawValue);
    return index >= 0 ? std::optional(QFImageShowType(index)) : std::nullopt;
}

std::optional<QFEraserManager::CutOutType> QFEraserManager::cutOutTypeOf(qint64 rawValue)
{
    // `Stamp` serves as the upper bound, so it has to stay the last enumerator: 3 is accepted, 4
    // and -1 give nothing.
    return rawValue >= 0 && rawValue <= qint64(CutOutType::Stamp) ? std::optional(CutOutType(rawValue)) : std::nullopt;
}

std::optional<QString> QFEraserManager::CutoutResult::fileName() const
{
    return textIn(info, "fileName");
}

std::optional<QString> QFEraserManager::CutoutResult::fileId() const
{
    return textIn(info, "file_id");
}

std::optional<QFEraserManager::CutOutType> QFEraserManager::CutoutResult::cutoutType() const
{
    // A missing key gives an invalid variant. Without the check its `toInt()` would be 0, which
    // reads as `defaultType`.
    const QVariant rawValue = info["cutout_type"];
    return rawValue.isValid() ? cutOutTypeOf(rawValue.toInt()) : std::nullopt;
}

QFEraserManager& QFEraserManager::shared()
{
    static QFEraserManager manager;
    return manager;
}

QString QFEraserManager::saveTempPNG(const QImage& image)
{
    return saveTempPNG(ImageCodec::encodePng(image));
}

QString QFEraserManager::saveTempPNG(const QByteArray& png)
{
    const QString path = QFTempAppWithFileName(QUuid::createUuid().toString(QUuid::Id128) + ".png");
    shared().mutableEraserImageFilePaths << path;
    // A failure is only logged, so the returned path alone does not prove that a file exists.
    if (const Result<> written = png.isEmpty() ? Error{"there is no picture"} : writeFile(path, png); !written)
        QFCommonBridge::QFLocalLog::error(path + " was not written: " + written.error().message);
    return path;
}

void QFEraserManager::resizeForUpload(const QByteArray& imageData,
                                      std::function<void(const std::optional<QByteArray>&)> completion)
{
    const auto resize = [imageData] {
        return ImageCodec::encodePng(QFPhotoRenderTools::zipInputImage(ImageCodec::decode(imageData), kEditingSize));
    };
    runInBackground(qApp, resize, [completion = std::move(completion)](const QByteArray& png) {
        notify(completion, png.isEmpty() ? std::nullopt : std::optional(png));
    });
}
