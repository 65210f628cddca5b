#pragma once

#include "QFCommonTools/QFApiManager.h"

/// The requests to the product service, for `QFNetwork`.
namespace MatteCraftApi {

QFApiProtocol TemplateCategories(int type);
QFApiProtocol CategorieTemplate(int page, int perPage, qint64 categoryId);

// `apiToken` is the account state's, which lies above this layer.
QFApiProtocol MineResources(int page, const std::optional<QString>& apiToken);
QFApiProtocol RemoveResources(const QStringList& resourcesIds, const std::optional<QString>& apiToken);

QFApiProtocol RemoveWatermark(const QString& sourceResourceId, const QString& maskResourceId);
QFApiProtocol GetRemoveWaterResult(const QString& taskId);

/// Starts a clarity task.
QFApiProtocol lossless(const QString& sourceResourceId);
QFApiProtocol GetlosslessResult(const QString& taskId);

QFApiProtocol CutoutTask(const QString& sourceResourceId, std::optional<int> type);
QFApiProtocol GetCutoutResult(const QString& taskId);

} // namespace MatteCraftApi
