/*
 * Sends each download through one shared HTTP client, under the timeout set at that moment, and
 * turns the response into a result: the body, or an error that pairs the failure's message with
 * the status.
 */
#include "Platform/Core/ImageDownloader.h"

ImageDownloader& ImageDownloader::shared()
{
    static ImageDownloader downloader;
    return downloader;
}

void ImageDownloader::download(const QUrl& url, Http::Progress progress,
                               std::function<void(const Result<QByteArray>&)> completion)
{
    m_client.send(
        {.url = url, .acceptedStatuses = {200}, .timeLimit = m_timeout, .downloadProgress = std::move(progress)},
        [completion = std::move(completion)](const Http::Response& response) {
            if (response.failure)
                notify(completion, Error{response.failure->message, response.status});
            else
                notify(completion, response.body);
        });
}
