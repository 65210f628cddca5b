#pragma once

#include "Platform/Core/Result.h"
#include "Platform/UI/Screen.h"

#include <QUrl>

#include <variant>

/// A text, a picture, or an address; that of a local file stands for the file.
using ShareItem = std::variant<QString, QImage, QUrl>;

/// Hears whether the user did one of the sheet's actions, and why it failed when it was tried and did not succeed.
using ShareSheetCompletion = std::function<void(bool isDone, const std::optional<Error>& error)>;

/// Offers to copy the item, and to save a picture or a file in the user's Downloads folder, where nothing is
/// overwritten.
void presentShareSheet(Screen& presenter, const ShareItem& item, ShareSheetCompletion completion = {});
/// The same for several: their texts are copied together, with the first picture or file, which can also be saved.
/// With an anchor, a point of the presenter, it is a popover whose arrow points right at that point.
void presentShareSheet(Screen& presenter, const QList<ShareItem>& items, ShareSheetCompletion completion = {},
                       std::optional<QPoint> popoverAnchor = std::nullopt);
