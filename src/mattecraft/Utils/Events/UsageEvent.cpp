#include "mattecraft/Utils/Events/UsageEvent.h"

#include <QMetaEnum>

QString QFEraserBehaviorLog::eventName(Event event)
{
    // The one name that is no identifier.
    if (event == Event::click_5starPage_comment)
        return "click_ 5starPage_comment";
    return QMetaEnum::fromType<Event>().valueToKey(int(event));
}
