#pragma once

#include "LocalService/Messages.h"

namespace LocalService {

/// A title and paragraphs of HTML.
struct Page {
    QString title;
    QStringList paragraphs;
};

/// Answers with a plain web page for a phone: the Chinese one when the browser asks for that, else the English one.
Handler servePage(const Page& english, const Page& chinese);

} // namespace LocalService
