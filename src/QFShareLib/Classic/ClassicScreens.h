#pragma once

/// Puts the classic and the compact screens into `LoginScreens::installed()`.
void installClassicLoginScreens();
