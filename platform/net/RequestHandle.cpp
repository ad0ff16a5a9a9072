/*
 * Resume runs the owner's start at most once and never after an outcome; cancel marks the state
 * and calls the owner's cancel at most once.
 */
#include "platform/net/RequestHandle.h"

namespace platform {

void RequestHandle::resume()
{
    if (!d || d->started || d->finished || !d->start)
        return;
    d->started = true;
    d->start();
}

void RequestHandle::cancel()
{
    if (!d || d->finished || d->cancelled)
        return;
    d->cancelled = true;
    if (d->cancel)
        d->cancel();
}

} // namespace platform
