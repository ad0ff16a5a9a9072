#include "platform/foundation/ClockEvents.h"

#include <QCoreApplication>

namespace platform {

ClockEvents* ClockEvents::shared()
{
    // Made on the main thread's side, whichever thread first asks.
    static ClockEvents* events = [] {
        auto* made = new ClockEvents;
        if (QCoreApplication::instance())
            made->moveToThread(QCoreApplication::instance()->thread());
        return made;
    }();
    return events;
}

} // namespace platform
