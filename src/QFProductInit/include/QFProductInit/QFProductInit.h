#pragma once

#include "QFCommonTools/QFError.h"
#include "QFCommonTools/QFOSSManager.h"

/// Which product this is, and through which channel it was installed.
struct QFProductContent {
    std::optional<int> productID;
    std::optional<QString> appType;

    void jsonFields(auto&& field)
    {
        field("id", productID);
        field("appType", appType);
    }
};

/// The answer of the version check.
struct QFVersionContent {
    std::optional<QString> version;
    std::optional<QString> installType;
    /// What is new, in the user's language.
    std::optional<QString> content;
    std::optional<int> audit;
    std::optional<QString> url;
};

/// The services that every product has. Main thread only. Before `setup` each of them fails at once.
namespace QFProductInit {

using ReportCompletion = std::function<void(const QFResult<int>& type)>;
using FeedbackCompletion = std::function<void(bool isSent)>;
using VersionCompletion = std::function<void(bool isSuccess, const std::optional<QFVersionContent>&)>;

/// Starts over with the app type "appstore".
void setup(int productID);
std::optional<QFProductContent> getAppConfig();
void updateAppType(const QString& appType);

/// Sends the encrypted install report for one run of the app, with its times in seconds since 1970.
void startReport(qint64 startTime, qint64 endTime, ReportCompletion completeHandle = {});

/// Sends the text with an archive of the log folder, the images, and the files and folders of `logPaths`.
/// These are read and copied before it returns; only packing and sending go on in the background.
void startFeedback(const QString& email, const QString& description, const QList<QFOSSFileConvertible>& images,
                   const QList<QUrl>& logPaths, FeedbackCompletion completeHandle = {});

/// Asks for the latest version of an app type, "appstore" by default.
void versionUpdate(const std::optional<QString>& type, VersionCompletion completeHandle = {});

} // namespace QFProductInit
