#pragma once

#include "mattecraft/Painting/Document/DocumentFormat.h"

/// Replaces a canvas's elements with those of a painting document, leaving its undo history alone. The canvas is
/// redrawn on a later turn of the main loop. A failure leaves it as it was.
namespace DataImporter {

/// Reads on a pool thread. Nothing more happens when the canvas goes meanwhile.
void importDocument(const QString& directory, Canvas& canvas, DocumentProgress progress = {},
                    DocumentCompletion completion = {});
InkResult<> importDocumentBlocking(const QString& directory, Canvas& canvas, const DocumentProgress& progress = {});

} // namespace DataImporter
