/*
 * Declares the three requests made for a known product, each of which reports its outcome through
 * the completion it is given.
 */
#pragma once

#include "QFProductInit/QFProductInit.h"

/// What `QFProductInit` does once it knows the product.
namespace QFProductReportService {

void startReport(int productID, const QString& appType, qint64 startTime, qint64 endTime,
                 const QFProductInit::ReportCompletion& completeHandle);
void versionUpdate(int productID, const std::optional<QString>& type,
                   const QFProductInit::VersionCompletion& completeHandle);
// Copies the pictures and attachments before it returns, so the caller may delete its files
// afterwards.
void feedback(int productID, const QString& email, const QString& description,
              const QList<QFOSSFileConvertible>& images, const QList<QUrl>& logPaths,
              const QFProductInit::FeedbackCompletion& completeHandle);

} // namespace QFProductReportService
