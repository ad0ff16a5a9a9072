#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QVariantMap>

// The application icon's badge and the scheduled local notifications. A
// notification that the student taps (or that arrives) is handed over with
// deliver(), which tells the app through didReceiveLocalNotification.
namespace platform {

struct LocalNotification {
    QDateTime fireDate;
    QString alertBody;
    QVariantMap userInfo;
};

class LocalNotificationCenter : public QObject {
    Q_OBJECT
public:
    static LocalNotificationCenter& sharedInstance();

    int applicationIconBadgeNumber() const { return m_badge; }
    void setApplicationIconBadgeNumber(int number) { m_badge = qMax(0, number); }

    void scheduleLocalNotification(const LocalNotification& notification) { m_scheduled.append(notification); }
    QList<LocalNotification> scheduledLocalNotifications() const { return m_scheduled; }
    void cancelAllLocalNotifications() { m_scheduled.clear(); }

    void deliver(const QVariantMap& userInfo) { emit didReceiveLocalNotification(userInfo); }

signals:
    void didReceiveLocalNotification(const QVariantMap& userInfo);

private:
    LocalNotificationCenter() = default;
    int m_badge = 0;
    QList<LocalNotification> m_scheduled;
};

} // namespace platform
