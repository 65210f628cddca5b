/*
 * Asks the product service for categories and templates and hands the decoded lists to the
 * caller's completion. A failed request is replaced by an empty object, so it takes the same path
 * as a reply without "data" and ends as nothing.
 */
#include "mattecraft/Sections/Main/Template/Model/TemplateRequests.h"

#include "QFCommonTools/QFNetwork.h"
#include "mattecraft/Utils/Api/MatteCraftApi.h"

void requestTemplateCategories(int type, std::function<void(const std::optional<TemplateCategories>&)> completion)
{
    QFNetwork::shared().request(
        MatteCraftApi::TemplateCategories(type), [completion](const QFResult<QJsonObject>& reply) {
            completion(Json::decodeLeniently<TemplateCategories>(reply.valueOr({}).value("data")));
        });
}

void requestTemplates(const QFCategoriesThemeModel& category, int page, int perPage,
                      std::function<void(const std::optional<Templates>&)> completion)
{
    // A category without an id asks for 0, which stands for all templates.
    QFNetwork::shared().request(MatteCraftApi::CategorieTemplate(page, perPage, category.id.value_or(0)),
                                [completion](const QFResult<QJsonObject>& reply) {
                                    completion(
                                        Json::decodeLeniently<Templates>(reply.valueOr({}).value("data")["items"]));
                                });
}
