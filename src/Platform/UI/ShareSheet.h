#pragma once

#include "Platform/UI/Screen.h"

#include <QUrl>

#include <variant>

/// A text, a picture, or an address; that of a local file stands for the file.
using ShareItem = std::variant<QString, QImage, QUrl>;

/// Offers to copy the item, and to save a picture or a file in the user's Downloads folder, where nothing is
/// overwritten. `completion` hears whether one of them was done.
void presentShareSheet(Screen& presenter, const ShareItem& item, std::function<void(bool isDone)> completion = {});
/// The same for several: their texts are copied together, with the first picture or file, which can also be saved.
/// With an anchor, a point of the presenter, it is a popover whose arrow points right at that point.
void presentShareSheet(Screen& presenter, const QList<ShareItem>& items,
                       std::function<void(bool isDone)> completion = {},
                       std::optional<QPoint> popoverAnchor = std::nullopt);
