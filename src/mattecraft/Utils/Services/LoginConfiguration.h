#pragma once

#include "QFShareLib/Configuration.h"

namespace QFAppSetting {

/// The social platforms that the app offers, with their ids from the settings, and the legal pages' addresses.
void configureThirdParty(QFShareLibConfigMaker& maker);
void configureLoginUI(QFShareLibUIMaker& maker);

} // namespace QFAppSetting
