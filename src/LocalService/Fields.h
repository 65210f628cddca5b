#pragma once

#include "LocalService/Messages.h"

namespace LocalService {

/// Status 400, in the envelope that the app reads, naming the first field that is longer than its kind may be, or the
/// request's fields when there are too many of them: query items, form parts and their file names, and the members of
/// a JSON body at any depth. A form whose fields together hold more than the server keeps in memory is refused with
/// HTTP status 400 too, as a form that could not be read.
std::optional<Reply> refuseLongFields(const Request& request);
/// The same for a JSON object that came some other way, such as encrypted.
std::optional<Reply> refuseLongFields(const QJsonObject& object);

} // namespace LocalService
