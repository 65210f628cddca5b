#pragma once

/// Hands the login entry its two declarative roots.
void installDeclarativeLoginScreens();
