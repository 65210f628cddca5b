#pragma once

#include "mattecraft/Painting/Document/DocumentFormat.h"
#include "mattecraft/Painting/InkTexture.h"

/// Saves a canvas's finished elements, as they were when the exporter was made, and the textures that its decals show.
class DataExporter {
public:
    explicit DataExporter(const Canvas& canvas);

    /// Writes on a pool thread. The elements are shared with the canvas, so leave them unchanged until `completion`.
    void exportDocument(const QString& directory, const std::optional<QString>& identifier = {},
                        DocumentProgress progress = {}, DocumentCompletion completion = {}) const;
    /// The directory must exist and be empty. What was written before a failure stays.
    InkResult<> exportDocumentBlocking(const QString& directory, const std::optional<QString>& identifier = {},
                                       const DocumentProgress& progress = {}) const;

    CanvasContent content;
    InkTextures textures;

private:
    InkResult<> writeTextures(const QString& folder, const DocumentProgress& progress) const;
};
