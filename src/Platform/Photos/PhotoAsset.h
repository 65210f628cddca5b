#pragma once

#include <QString>

/// One item of the photo library.
struct PhotoAsset {
    QString localIdentifier;
    /// In seconds; 0 for a photo.
    double duration = 0;
};
