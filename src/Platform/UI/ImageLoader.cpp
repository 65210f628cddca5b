/*
 * Brings pictures from memory, disk or the network, in that order, and puts them into views.
 * load() answers from memory or queues the completion under the memory key; the first in a queue
 * starts the decoding, and a web picture that cannot be read from disk goes on to download(). Both
 * ways end in complete(), which fills the memory cache and empties the queue. A ViewLoad is a
 * child of its view and ties one request to it, with placeholder, spinner and fade.
 */
#include "Platform/UI/ImageLoader.h"

#include "Platform/Core/Background.h"
#include "Platform/Core/Crypto.h"
#include "Platform/Core/Folders.h"
#include "Platform/Core/ImageCodec.h"
#include "Platform/Core/ImageDownloader.h"
#include "Platform/Core/Strings.h"
#include "Platform/UI/View.h"

#include <QCoreApplication>
#include <QDir>

namespace {

constexpr qsizetype kMemoryLimit = 96 << 20;
constexpr qint64 kDiskLimit = 256 << 20;
constexpr auto kCover = Qt::KeepAspectRatioByExpanding;

QString diskFolder()
{
    return Folders::caches() + "/Images";
}

QString sourceKey(const ImageRequest& request)
{
    return request.cacheKey.isEmpty() ? request.url.toString() : request.cacheKey;
}

// The name on disk leaves out the size, so one downloaded file serves requests for every size.
QString filePath(const ImageRequest& request)
{
    return request.url.isLocalFile() ? request.url.toLocalFile()
                                     : diskFolder() + '/' + Crypto::md5Hex(sourceKey(request).toUtf8());
}

QString memoryKey(const ImageRequest& request)
{
    // A local file may be replaced under its name.
    const qint64 version =
        request.url.isLocalFile() ? QFileInfo(filePath(request)).lastModified().toMSecsSinceEpoch() : 0;
    // The size is part of the key because decoded pictures are reduced to it: a web picture at 200
    // by 100 has a key that starts with "200x100 0 ".
    return QString("%1x%2 %3 ").arg(request.size.width()).arg(request.size.height()).arg(version) + sourceKey(request);
}

void dropOldestFiles(const QString& folder)
{
    qint64 total = 0;
    // Sorted by time, the newest come first, so the running total passes the limit among the older
    // files. With three files of 100 MB the third brings it to 300 and is removed.
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files, QDir::Time)) {
        if ((total += file.size()) > kDiskLimit)
            QFile::remove(file.filePath());
    }
}

Result<QImage> checked(const QImage& image)
{
    return image.isNull() ? Result<QImage>(Error{platformText("image_unreadable")}) : image;
}

/// One view's current load. Deleting it is what keeps a late result out of the view.
class ViewLoad : public QObject {
public:
    ViewLoad(ImageView* view, const ImageLoadOptions& options) : QObject(view), m_view(view), m_options(options)
    {
        view->setImage(options.placeholder);
    }

    void start(const QUrl& url)
    {
        // A picture in memory completes inside load(), and that completion may delete this object,
        // so no member may be read before the check below.
        const QPointer alive = this;
        ImageLoader::shared().load({url, m_options.cacheKey, m_options.size},
                                   guarded(this, [this](const Result<QImage>& result) { finish(result); }));
        if (!alive || m_isFinished)
            return;
        m_wasAwaited = true;
        if (m_options.showsSpinner) {
            m_spinner = new QWidget(m_view);
            makeRow(m_spinner)->addWidget(new Spinner(m_spinner), 0, Qt::AlignCenter);
            fillParent(m_spinner);
        }
    }

    // The spinner is a child of the view, so deleting the load alone would leave it there.
    void restoreView()
    {
        m_fade.finish();
        delete m_spinner;
    }

private:
    void finish(const Result<QImage>& result)
    {
        m_isFinished = true;
        delete m_spinner;
        // An image other than the placeholder was set in the meantime and stays; the completion is
        // not called then.
        if (m_view->image().cacheKey() != m_options.placeholder.cacheKey())
            return;
        if (result) {
            QImage image = *result;
            // Set on a copy, because views with other scales share the cached picture. At scale 2,
            // 200 pixels show as 100 points.
            image.setDevicePixelRatio(m_options.scale);
            m_view->setImage(image);
            if (m_wasAwaited && m_options.fadeIn > 0ms)
                m_fade.start(m_options.fadeIn, [this](double progress) { setOpacity(m_view, progress); });
        }
        notify(m_options.completion, result);
    }

    ImageView* m_view;
    const ImageLoadOptions m_options;
    QPointer<QWidget> m_spinner;
    Animation m_fade;
    bool m_wasAwaited = false;
    bool m_isFinished = false;
};

} // namespace

ImageLoader& ImageLoader::shared()
{
    static ImageLoader loader;
    return loader;
}

ImageLoader::ImageLoader() : m_memory(kMemoryLimit)
{
    runInBackground(
        qApp, [folder = diskFolder()] { dropOldestFiles(folder); }, [] {});
}

void ImageLoader::load(const ImageRequest& request, ImageCompletion completion)
{
    const QString key = memoryKey(request);
    if (const QImage* image = m_memory.object(key))
        return notify(completion, Result<QImage>(*image));
    QList<ImageCompletion>& waiting = m_waiting[key];
    waiting << std::move(completion);
    // An earlier request is already at work on this key and will answer this one too.
    if (waiting.size() > 1)
        return;
    runInBackground(
        qApp, [path = filePath(request), size = request.size] { return ImageCodec::decodeFile(path, size, kCover); },
        [this, request, key](const QImage& image) {
            if (image.isNull() && !request.url.isLocalFile())
                download(request, key);
            else
                complete(key, checked(image));
        });
}

void ImageLoader::download(const ImageRequest& request, const QString& key)
{
    ImageDownloader::shared().download(request.url, {}, [=, this](const Result<QByteArray>& body) {
        if (!body)
            return complete(key, body.error());
        const auto decodeAndKeep = [data = *body, path = filePath(request), size = request.size] {
            const QImage image = ImageCodec::decode(data, size, kCover);
            // The data is kept as it came, for other sizes to decode, and only if it is a picture.
            // A failed write is ignored, as the picture can still be shown.
            if (!image.isNull())
                std::ignore = writeFile(path, data);
            return image;
        };
        runInBackground(qApp, decodeAndKeep, [this, key](const QImage& image) { complete(key, checked(image)); });
    });
}

void ImageLoader::complete(const QString& key, const Result<QImage>& result)
{
    if (result)
        m_memory.insert(key, new QImage(*result), result->sizeInBytes());
    // take() removes the queue before the calls, so a completion that asks for the same key starts
    // afresh.
    for (const ImageCompletion& completion : m_waiting.take(key))
        notify(completion, result);
}

void loadImage(ImageView* view, const QUrl& url, const ImageLoadOptions& options)
{
    cancelImageLoad(view);
    (new ViewLoad(view, options))->start(url);
}

void cancelImageLoad(ImageView* view)
{
    for (QObject* child : view->children()) {
        if (auto* load = dynamic_cast<ViewLoad*>(child)) {
            load->restoreView();
            delete load;
            // Deleting the load changes the list being walked, so the loop must end here.
            // loadImage() cancels first, which leaves at most one load per view.
            return;
        }
    }
}
