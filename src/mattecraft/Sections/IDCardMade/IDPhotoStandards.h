#pragma once

#include "mattecraft/Utils/Routes/QFIDPhotoModel.h"

// A standard's title is both a key of the string table and the short Chinese name that the mainland's tags show.
// Its Chinese text must differ from it, or `QFLang` takes it for untranslated.

using IDPhotoStandards = QList<QFIDPhotoModel>;

/// One record for each entry, in order: an entry that does not decode gives an empty one. A file of another shape
/// gives no records.
IDPhotoStandards parseIDPhotoStandards(const QByteArray& json);
/// The list of that name in resources/data.
IDPhotoStandards readIDPhotoStandards(const QString& resource);

/// The lists of the user's region. Outside the mainland both are the same.
IDPhotoStandards hotStandards();
IDPhotoStandards allStandards();

/// Those whose title, translated title, pixel size or physical size contains exactly that text.
IDPhotoStandards matchingStandards(IDPhotoStandards standards, const QString& text);

/// The name on a row, and on a tag.
QString rowTitle(const QFIDPhotoModel& standard);
QString tagTitle(const QFIDPhotoModel& standard);
