#pragma once

#include "Platform/Core/Clock.h"
#include "Platform/Core/Result.h"

#include <QCache>
#include <QImage>
#include <QUrl>

class ImageView;

using ImageCompletion = std::function<void(const Result<QImage>&)>;

struct ImageRequest {
    /// A web or a file address.
    QUrl url;
    /// In place of the whole address.
    QString cacheKey;
    /// In pixels. A larger picture is reduced so that it just covers this.
    QSize size;
};

/// Fetches pictures through a cache in memory and one on disk, and decodes them in the background.
class ImageLoader {
public:
    static ImageLoader& shared();

    /// Completes at once when the picture is in memory. Requests for one picture share one download.
    void load(const ImageRequest& request, ImageCompletion completion);
    void clearMemory() { m_memory.clear(); }

private:
    ImageLoader();

    void download(const ImageRequest& request, const QString& key);
    void complete(const QString& key, const Result<QImage>& result);

    QCache<QString, QImage> m_memory;
    QHash<QString, QList<ImageCompletion>> m_waiting;
};

struct ImageLoadOptions {
    /// Shows until the picture comes, and stays if none does.
    QImage placeholder;
    QString cacheKey;
    QSize size;
    /// Pixels per point.
    double scale = 1;
    /// For a picture that was not in memory.
    Duration fadeIn = 0ms;
    bool showsSpinner = false;
    /// Not called for a load that was superseded.
    ImageCompletion completion;
};

/// Shows the picture in the view, unless the view has been given another load or another image by then.
void loadImage(ImageView* view, const QUrl& url, const ImageLoadOptions& options = {});
void cancelImageLoad(ImageView* view);
