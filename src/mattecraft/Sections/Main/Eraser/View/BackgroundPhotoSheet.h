#pragma once

#include "Platform/Photos/PhotoAsset.h"

#include <functional>

/// Asks for access and lets the user pick one photo of the library in a sheet, whose cells are named
/// "backgroundPhotos_<index>", newest first. Nothing is reported when the user backs out.
void pickBackgroundPhoto(std::function<void(const PhotoAsset&)> completion);
