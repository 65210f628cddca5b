#pragma once

#include "Platform/Sdk/Login/SocialSdks.h"

/// What the stand-ins have in common. `platform` is a name such as "weixin".
namespace StandIn {

inline constexpr char kVersion[] = "stand-in";

enum class Choice { allow, fail, cancel };

/// Asks in a sheet over the top screen. Where there is none, it fails.
void askToLogIn(const QString& platform, std::function<void(Choice)> answer);
/// The same, and what the user allows is written down.
void askToShare(const QString& platform, const ShareMessage& message, const QString& destination = {},
                std::function<void(Choice)> answer = {});

/// Who is signed in at every platform: the setting "sdk/user".
QString userName();

/// Vouches for the subject to the local service, which shares the setting "sdk/stand_in_key" with the stand-ins.
QString credential(const QString& platform, const QString& subject = userName());

bool isInstalled(const QString& scheme);

} // namespace StandIn
