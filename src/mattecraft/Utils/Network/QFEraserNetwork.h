#pragma once

#include "QFCommonTools/QFError.h"
#include "QFCommonTools/QFOSSManager.h"

/// Posted when the device comes online. Its object is the map {"key": "wwan"} or {"key": "wifi"}.
inline constexpr char QFNetworkDidChangeNotification[] = "notifiaction.network.didChange";

/// The network's last known status, and the library's results in the shapes that the screens want. Main thread only.
class QFEraserNetwork {
public:
    struct Upload {
        QString resourceId;
        QString fileName;
    };
    using ReplyCompletion = std::function<void(bool isSuccess, const std::optional<QJsonObject>& object)>;

    static QFEraserNetwork& shared();

    /// Has `netSatus` follow the platform's monitor from now on.
    void startMonitoring();
    void reachabilityChanged(int status);

    static void forwardProgress(float fraction, const QString& fileName, const QFOSSManager::Progress& progress);
    /// A stored file without a resource id or a name counts as a failed upload.
    static void handleUploadResult(const QFOSSResult<QFOSSModel>& result,
                                   const QFOSSManager::Completion<Upload>& completion);
    /// Yields the reply's "data", which must be an object.
    static void checkDataResponse(const QFResult<QJsonObject>& result, const ReplyCompletion& completion);
    /// Yields the whole reply.
    static void checkStatusResponse(const QFResult<QJsonObject>& result, const ReplyCompletion& completion);

    /// The put that the cut-out watchdog cancels. Uploads through `QFOSSManager` leave it idle.
    Http::Task ossPut;
    /// -1 not yet known, 0 not reachable, 1 mobile network, 2 Wi-Fi.
    int netSatus = -1;

private:
    QMetaObject::Connection m_monitoring;
};
