#pragma once

#include "QFCommonTools/QFApiManager.h"

/// The endpoints of the support service.
namespace QFProductApi {

constexpr char kDefaultAppType[] = "appstore";

QFApiProtocol uploadInstallationDatas(int productID, const QString& appType, qint64 startTime, qint64 endTime,
                                      const QString& idfa);
QFApiProtocol versionUpdate(int productID, const std::optional<QString>& type);
/// Only names the path: the form does not go through the common client.
QFApiProtocol feedback();

/// The address without parameters.
QUrl urlOf(const QFApiProtocol& api);
/// Such as "iOS 16.4 (iPhone)".
QString osVersion();

} // namespace QFProductApi
