#pragma once

#include "mattecraft/Utils/Routes/PhotoDestinations.h"

/// Takes the picker's confirmed selection on to the screen that `type` asks for; an empty one opens nothing.
/// The retouch screens take the last photo and empty the selection. The editor and the batch screen leave it.
void handOffSelection(const Screen& picker, const ShowPhotoToCutType& type,
                      const std::shared_ptr<PickerManager>& manager);
