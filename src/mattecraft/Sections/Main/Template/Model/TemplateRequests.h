#pragma once

#include "mattecraft/Sections/Main/Template/Model/TemplateCatalog.h"

#include <functional>

// A failure and an unusable reply both yield nothing.

using TemplateCategories = QList<QFCategoriesThemeModel>;
using Templates = QList<QFMaterialModel>;

void requestTemplateCategories(int type, std::function<void(const std::optional<TemplateCategories>&)> completion);

/// Pages count from 1.
void requestTemplates(const QFCategoriesThemeModel& category, int page, int perPage,
                      std::function<void(const std::optional<Templates>&)> completion);
