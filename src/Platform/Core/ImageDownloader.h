#pragma once

#include "Platform/Core/Http.h"

/// Fetches the bytes of pictures, past any cache. Main thread only.
class ImageDownloader {
public:
    static ImageDownloader& shared();

    /// Bounds every download that starts from now on.
    void setDownloadTimeout(Duration timeout) { m_timeout = timeout; }
    /// Only HTTP status 200 succeeds; an error's code is the status.
    void download(const QUrl& url, Http::Progress progress, std::function<void(const Result<QByteArray>&)> completion);
    /// The downloads under way complete with an error.
    void cancelAll() { m_client.cancelAll(); }

private:
    Http::Client m_client;
    std::optional<Duration> m_timeout;
};
