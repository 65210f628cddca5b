#pragma once

/// What lies under the cut-out: nothing, a photo of the user's, a plain colour, or a picture from the catalogue.
enum class SelectBackgroundPhotoType { transparent, local, color, design };
