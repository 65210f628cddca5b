#pragma once

#include "Platform/Core/Json.h"

// The templates as the product service lists them. Read them with `Json::decodeLeniently`.

struct QFThumbnail {
    std::optional<QString> url;
    /// In pixels.
    std::optional<qint64> width;
    std::optional<qint64> height;
    MC_JSON_FIELDS(url, width, height)
};

struct QFTemplateResources {
    std::optional<QFThumbnail> original;
    MC_JSON_FIELDS(original)
};

/// One template.
struct QFMaterialModel {
    std::optional<qint64> id;
    /// The address of its zip package.
    std::optional<QString> template_url;
    std::optional<QString> title;
    std::optional<QString> updated_at;
    std::optional<QFTemplateResources> thumbnails;

    void jsonFields(auto&& field)
    {
        field("template_id", id);
        field("material_url", template_url);
        field("template_name", title);
        field("updated_at", updated_at);
        field("thumbnails", thumbnails);
    }
};

/// One category of templates.
struct QFCategoriesThemeModel {
    /// 0 stands for all templates.
    std::optional<qint64> id;
    std::optional<QString> title;
    /// Lists keep the order of the reply, whatever this says.
    std::optional<qint64> sort;
    /// For whoever lists the category to fill; it is never decoded.
    QList<QFMaterialModel> templates;

    void jsonFields(auto&& field)
    {
        field("category_id", id);
        field("title", title);
        field("sort", sort);
    }
};
