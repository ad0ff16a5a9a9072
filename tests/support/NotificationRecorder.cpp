/*
 * Acts as the desktop notification service over D-Bus on a private session-bus connection: it
 * claims a name built from the process id, exports itself at the standard notifications path and
 * points the app's notification centre there. Each Notify is recorded, and click emits
 * ActionInvoked back to the app.
 */
#include "tests/support/NotificationRecorder.h"

#include "platform/services/LocalNotificationCenter.h"

#include <QCoreApplication>

namespace testsupport {

NotificationRecorder::NotificationRecorder()
    : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("notification-recorder"))),
      m_service(QStringLiteral("campus.test.Notifications.p%1").arg(QCoreApplication::applicationPid()))
{
    // Any failed step leaves m_running false, and the steps after it are not tried.
    m_running = m_bus.isConnected() && m_bus.registerService(m_service)
        && m_bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
    platform::LocalNotificationCenter::sharedInstance().setNotificationService(m_service);
}

NotificationRecorder::~NotificationRecorder()
{
    m_bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    m_bus.unregisterService(m_service);
    QDBusConnection::disconnectFromBus(QStringLiteral("notification-recorder"));
}

uint NotificationRecorder::Notify(const QString& appName, uint, const QString&, const QString& summary,
                                  const QString& body, const QStringList& actions, const QVariantMap& hints, int)
{
    // Ids count 1, 2, 3 in the order shown; replacesId is not used, so a replacement gets a new
    // id.
    const uint id = uint(m_shown.size()) + 1;
    m_shown.append({id, summary, body, actions, hints, appName});
    return id;
}

void NotificationRecorder::click(uint id)
{
    emit ActionInvoked(id, QStringLiteral("default"));
}

} // namespace testsupport
