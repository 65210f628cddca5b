#pragma once

#include "Platform/Core/Json.h"

#include <QImage>

// The description file in a template's package. Read it with `Json::decodeLeniently`.

struct QFOutputResolution {
    std::optional<qint64> h;
    std::optional<qint64> w;
    MC_JSON_FIELDS(h, w)
};

struct QFAttr {
    std::optional<QString> coverResolutionRatio;
    std::optional<QFOutputResolution> outputResolution;
    MC_JSON_FIELDS(coverResolutionRatio, outputResolution)
};

struct QFTitle {
    std::optional<QString> en;
    std::optional<QString> zh;
    MC_JSON_FIELDS(en, zh)
};

struct QFLanguage {
    std::optional<QFTitle> title;
    MC_JSON_FIELDS(title)
};

/// Its measures are in the pixels of the background layer.
struct QFLayer {
    std::optional<bool> fixed;
    std::optional<qint64> height;
    /// Relative to the package in the file; the loader makes it a full path.
    std::optional<QString> path;
    /// The top left corner: x is the first element and y the last.
    std::optional<QList<qint64>> position;
    /// "background", "cutout" (a place for the user's cut-out) or "foreground".
    std::optional<QString> type;
    std::optional<qint64> width;
    MC_JSON_FIELDS(fixed, height, path, position, type, width)

    QImage image;
};

struct QFCubicPhotoModel {
    std::optional<QFAttr> attrs;
    std::optional<QFLanguage> languages;
    /// Bottom first, beginning with the background.
    std::optional<QList<QFLayer>> layers;
    std::optional<QString> version;
    MC_JSON_FIELDS(attrs, languages, layers, version)

    /// Set by the loader when it has read a description.
    bool hasTemplate = false;
    /// Set by the loader for a package that holds only a picture.
    std::optional<QString> backimagePath;
};
