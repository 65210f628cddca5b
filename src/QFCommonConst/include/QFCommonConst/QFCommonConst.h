#pragma once

// What nearly every screen needs of this library.
#include "QFCommonConst/Colors.h"
#include "QFCommonConst/Localization.h"
#include "QFCommonConst/ScreenMetrics.h"
