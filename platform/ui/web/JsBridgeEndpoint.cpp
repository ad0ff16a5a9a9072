/*
 * Forwards each message a page posts over the channel to its bridge, which is also its Qt parent.
 */
#include "platform/ui/web/JsBridgeEndpoint.h"

#include "platform/ui/web/JsBridge.h"

namespace platform {

JsBridgeEndpoint::JsBridgeEndpoint(JsBridge* bridge) : QObject(bridge), m_bridge(bridge) {}

void JsBridgeEndpoint::postMessage(const QString& message)
{
    m_bridge->arrive(message);
}

} // namespace platform
