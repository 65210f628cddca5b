#pragma once

#include "Platform/Core/Result.h"

#include <QList>
#include <QRect>

namespace LocalService {

struct Title {
    QString en;
    QString zh;
};

struct DesignCategory {
    int id;
    Title title;
};

/// A place for the user's cut-out, which a figure of Artwork/figures.svg holds until then.
struct DesignSlot {
    QString figure;
    /// In the artwork's units.
    QRectF frame;
};

/// A template, drawn from the groups "background" and "foreground" of Artwork/<name>.svg.
/// One without slots is a single picture.
struct Design {
    int id;
    int categoryId;
    QString name;
    Title title;
    QList<DesignSlot> cutouts;

    QSize thumbnailSize() const;
    // Each is drawn once, by whoever asks first while the others wait, and kept: its bytes depend on the design
    // alone, and drawing takes tens of milliseconds of a processor, so no number of requests makes more drawn.
    /// A JPEG of all its layers.
    QByteArray thumbnail() const;
    /// The zip file that the app unpacks.
    Result<QByteArray> package() const;
};

const QList<DesignCategory>& designCategories();
const QList<Design>& designs();
/// How many thumbnails and packages have been drawn in this process.
int drawingsMade();

} // namespace LocalService
