#pragma once

#include "Platform/UI/Screen.h"

/// Fades in the card that advises a guest to use an account. Every row closes it; the guest's starts that login first.
void presentGuestSuggestion(Screen& presenter, Action startTouristLogin);
