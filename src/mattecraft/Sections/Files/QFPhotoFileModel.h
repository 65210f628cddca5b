#pragma once

#include "Platform/Core/Json.h"

// The images that the service keeps for a signed-in user. Read them with `Json::decodeLeniently`.

struct QFImageResourceModel {
    /// The full-size image, which is the one to save.
    std::optional<QString> image_original_url;
    std::optional<QString> resource_id;
    /// The image to show.
    std::optional<QString> image_url;
    std::optional<qint64> size;
    std::optional<QString> oss_resource_id;
    std::optional<QString> filename;
    std::optional<QString> image_thumb_url;
    std::optional<QString> url;
    MC_JSON_FIELDS(image_original_url, resource_id, image_url, size, oss_resource_id, filename, image_thumb_url, url)
};

/// One entry of the user's list.
struct QFPhotoFileModel {
    std::optional<QString> created_at;
    /// What a delete request sends.
    std::optional<QString> resource_id;
    std::optional<QString> updated_at;
    std::optional<QString> user_id;
    std::optional<QString> task_id;
    std::optional<QFImageResourceModel> resource;
    MC_JSON_FIELDS(created_at, resource_id, updated_at, user_id, task_id, resource)
};

struct QFPhotoPageModel {
    std::optional<QString> last_page_url;
    std::optional<QString> first_page_url;
    std::optional<QString> next_page_url;
    std::optional<QString> prev_page_url;
    /// The position of the page's first entry in the whole list.
    std::optional<qint64> from;
    std::optional<qint64> total;
    std::optional<QString> path;
    std::optional<qint64> pageIndex;
    std::optional<QList<QFPhotoFileModel>> data;
    MC_JSON_FIELDS(last_page_url, first_page_url, next_page_url, prev_page_url, from, total, path, pageIndex, data)
};
