#pragma once

#include "QFCommonTools/QFApiManager.h"

/// The app's own requests to the user service, for `QFNetwork`.
namespace UserCenterApi {

QFApiProtocol getUserInfo(const QString& userId);
QFApiProtocol deleteUser(const QString& userId, const QString& password);
QFApiProtocol signInWithTourist();

} // namespace UserCenterApi
