#pragma once

#include "LocalService/Messages.h"

namespace LocalService {

/// HTTP status 400 naming the first field that is longer than its kind may be, or the request's fields when there
/// are too many of them: query items, form parts and their file names, and the members of a JSON body at any depth.
std::optional<Reply> refuseLongFields(const Request& request);
/// The same for a JSON object that came some other way, such as encrypted.
std::optional<Reply> refuseLongFields(const QJsonObject& object);

} // namespace LocalService
