#pragma once

#include "Platform/UI/Screen.h"

/// Shows a web page in a plain sheet over `presenter`, with its host as the title and a button to close it.
/// Anything but an http or https address shows nothing.
void presentBrowserSheet(Screen& presenter, const QUrl& url);
