#include "mattecraft/Utils/Api/MatteCraftApi.h"

#include "QFCommonTools/QFCommonTools.h"

namespace MatteCraftApi {
namespace {

using enum Http::Method;

constexpr int kTemplateImageType = 2;
constexpr int kClarityType = 2;

const QString kMarkTasks = "tasks/watermarks/image";
const QString kClarityTasks = "tasks/scale";
const QString kCutoutTasks = "tasks/segmentation";

QFApiProtocol endpoint(Http::Method method, const QString& path, const QJsonObject& parameters = {})
{
    return {QFBaseDomainType::glimmer(), {path, method, parameters}};
}

QFApiProtocol templates(const QString& path, QJsonObject parameters)
{
    parameters["product_id"] = QFCommonTools::productID();
    parameters["image_type"] = kTemplateImageType;
    parameters["app_version"] = QFCommonTools::appVersion();
    parameters["language"] = QFCommonTools::languageCode();
    return endpoint(Get, path, parameters);
}

QFApiProtocol newTask(const QString& tasks, const QString& sourceResourceId, QJsonObject parameters)
{
    parameters["source_resource_id"] = sourceResourceId;
    parameters["product_id"] = QFCommonTools::productID();
    parameters["lang"] = QFCommonTools::languageCode();
    return endpoint(Post, tasks, parameters);
}

QFApiProtocol taskResult(const QString& tasks, const QString& taskId)
{
    return endpoint(Get, tasks + '/' + Http::pathSegment(taskId).value_or(""));
}

} // namespace

QFApiProtocol TemplateCategories(int type)
{
    return templates("template/categories", {{"type", type}});
}

QFApiProtocol CategorieTemplate(int page, int perPage, qint64 categoryId)
{
    return templates(QString("template/categories/%1/templates").arg(categoryId),
                     {{"category_id", categoryId}, {"per_page", perPage}, {"page", page}});
}

QFApiProtocol MineResources(int page, const std::optional<QString>& apiToken)
{
    return endpoint(Get, "my/resources",
                    {{"api_token", apiToken.value_or("")}, {"page", QString::number(page)}, {"per_page", "10"}});
}

QFApiProtocol RemoveResources(const QStringList& resourcesIds, const std::optional<QString>& apiToken)
{
    return endpoint(Delete, "resources",
                    {{"api_token", apiToken.value_or("")}, {"ids", QJsonArray::fromStringList(resourcesIds)}});
}

QFApiProtocol RemoveWatermark(const QString& sourceResourceId, const QString& maskResourceId)
{
    return newTask(kMarkTasks, sourceResourceId, {{"mask_resource_id", maskResourceId}});
}

QFApiProtocol GetRemoveWaterResult(const QString& taskId)
{
    return taskResult(kMarkTasks, taskId);
}

QFApiProtocol lossless(const QString& sourceResourceId)
{
    return newTask(kClarityTasks, sourceResourceId, {{"type", kClarityType}});
}

QFApiProtocol GetlosslessResult(const QString& taskId)
{
    return taskResult(kClarityTasks, taskId);
}

QFApiProtocol CutoutTask(const QString& sourceResourceId, std::optional<int> type)
{
    return newTask(kCutoutTasks, sourceResourceId, type ? QJsonObject{{"type", *type}} : QJsonObject());
}

QFApiProtocol GetCutoutResult(const QString& taskId)
{
    return taskResult(kCutoutTasks, taskId);
}

} // namespace MatteCraftApi
