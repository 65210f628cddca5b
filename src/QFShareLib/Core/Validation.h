#pragma once

#include "QFShareLib/Core/ScreenSet.h"

#include <QString>

#include <optional>

/// The pattern accepts commas, and refuses "+" and endings of more than four characters.
bool isValidEmail(const QString& text);
bool isValidAccount(const QString& text, bool isPhone);
/// 6 to 20 characters.
bool hasValidPasswordLength(const QString& password);

/// Whether the account is long enough to ask for a code. For a phone number the chosen country decides.
bool canSendCode(const QString& account, bool isPhone, ScreenSet set);

enum class Obstacle { agreement, network };

/// Of the things that a screen checks before it sends anything, in its order, the first that stands in the way.
std::optional<Obstacle> firstObstacle(std::initializer_list<Obstacle> checks, bool hasAgreed);
