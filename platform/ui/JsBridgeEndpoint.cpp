/*
 * Forwards each posted message string to its bridge, which is also its Qt parent.
 */
#include "platform/ui/JsBridgeEndpoint.h"

#include "platform/ui/JsBridge.h"

namespace platform {

JsBridgeEndpoint::JsBridgeEndpoint(JsBridge* bridge) : QObject(bridge), m_bridge(bridge) {}

void JsBridgeEndpoint::postMessage(const QString& message)
{
    m_bridge->arrive(message);
}

} // namespace platform
