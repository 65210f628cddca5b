/*
 * Keeps the current product for the process and passes reports, feedback and version checks on to
 * `QFProductReportService` with its id. `setup` has to come first: until then each of the three
 * tells its completion of the failure and sends nothing.
 */
#include "QFProductInit/QFProductInit.h"

#include "Platform/Core/DeviceProfile.h"
#include "QFProductApi.h"
#include "QFProductReportService.h"

namespace QFProductInit {

namespace {

struct QFProductManager {
    // Empty until `setup`, which fills in both the id and the type. The functions below rely on
    // that when they dereference the two without a check.
    std::optional<QFProductContent> productContent;

    static QFProductManager& shared()
    {
        static QFProductManager manager;
        return manager;
    }
};

} // namespace

void setup(int productID)
{
    // Replaces the whole content, so a second call also resets a type set by `updateAppType`.
    QFProductManager::shared().productContent = {productID, QFProductApi::kDefaultAppType};
}

std::optional<QFProductContent> getAppConfig()
{
    return QFProductManager::shared().productContent;
}

void updateAppType(const QString& appType)
{
    // Before `setup` there is nothing to change, and the new type is dropped.
    if (auto& product = QFProductManager::shared().productContent)
        product->appType = appType;
}

void startReport(qint64 startTime, qint64 endTime, ReportCompletion completeHandle)
{
    const auto product = getAppConfig();
    if (!product)
        return notify(completeHandle, QFError{"App未初始化"});
    // The suffix is added for this report only and is not stored: "appstore" is sent as
    // "appstore-iPad" from an iPad.
    const QString appType = *product->appType + (DeviceProfile::isPad() ? "-iPad" : "");
    QFProductReportService::startReport(*product->productID, appType, startTime, endTime, completeHandle);
}

void startFeedback(const QString& email, const QString& description, const QList<QFOSSFileConvertible>& images,
                   const QList<QUrl>& logPaths, FeedbackCompletion completeHandle)
{
    const auto product = getAppConfig();
    if (!product)
        return notify(completeHandle, false);
    QFProductReportService::feedback(*product->productID, email, description, images, logPaths, completeHandle);
}

void versionUpdate(const std::optional<QString>& type, VersionCompletion completeHandle)
{
    const auto product = getAppConfig();
    if (!product)
        return notify(completeHandle, false, std::nullopt);
    // The type is passed on as given; when it is absent, the request falls back to its own default
    // and not to the stored type.
    QFProductReportService::versionUpdate(*product->productID, type, completeHandle);
}

} // namespace QFProductInit
