#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimeZone>
#include <QVariantMap>
#include <functional>

// The application icon's badge and the scheduled local notifications. The
// schedule is kept in the app data folder across restarts; while the app
// runs, a notification fires on the layer's clock and is shown through the
// desktop's notification service where one runs. A shown notification that
// the student clicks (or one handed over with deliver()) reaches the app
// through didReceiveLocalNotification.
namespace platform {

class Timer;

inline const QString UILocalNotificationDefaultSoundName = QStringLiteral("UILocalNotificationDefaultSoundName");

struct LocalNotification {
    QDateTime fireDate;
    // Valid: fireDate is wall-clock time and fires at that date and time of
    // the device's zone, whichever zone that is when it falls due. Invalid:
    // fireDate is an instant.
    QTimeZone timeZone;
    QString alertBody;
    QString soundName;   // UILocalNotificationDefaultSoundName, or none
    QVariantMap userInfo;
    // The account it was made for (see setOwnerCheck); empty: whoever is
    // signed in.
    QString owner;

    // The instant it falls due, by the device's zone now.
    qint64 fireMSecs() const;
    bool operator==(const LocalNotification& other) const;
};

class LocalNotificationCenter : public QObject {
    Q_OBJECT
public:
    static LocalNotificationCenter& sharedInstance();

    int applicationIconBadgeNumber() const { return m_badge; }
    void setApplicationIconBadgeNumber(int number) { m_badge = qMax(0, number); }

    // Main thread only. A notification whose time has passed fires at once.
    void scheduleLocalNotification(const LocalNotification& notification);
    QList<LocalNotification> scheduledLocalNotifications() const;
    void cancelLocalNotification(const LocalNotification& notification);
    void cancelAllLocalNotifications();
    void cancelLocalNotificationsWhere(const std::function<bool(const LocalNotification&)>& matches);

    // Whether the account `owner` may see its notification now (the one
    // logged in); asked with an empty owner for a notification of no account
    // in particular (anyone logged in may). A notification that falls due is
    // shown only when this says yes, and is dropped otherwise; with no check
    // installed only those of no account are shown.
    static void setOwnerCheck(std::function<bool(const QString& owner)> check);

    void deliver(const QVariantMap& userInfo) { emit didReceiveLocalNotification(userInfo); }

    // Drops what is in memory and reads the stored schedule again, as at a
    // start; notifications whose time passed meanwhile are dropped.
    void reload();
    QString filePath() const;
    // The bus name of the desktop's notification service (tests run their
    // own recording service under a name of their own).
    void setNotificationService(const QString& service) { m_service = service; }

signals:
    void didReceiveLocalNotification(const QVariantMap& userInfo);
    // A notification fell due and left the schedule.
    void localNotificationFired(const platform::LocalNotification& notification);

private slots:
    void actionInvoked(uint id, const QString& actionKey);
    void notificationClosed(uint id, uint reason);

private:
    LocalNotificationCenter() = default;
    void ensureLoaded() const;
    void changed();
    void writeNow();
    void armTimer();
    void fireDue();
    void show(const LocalNotification& notification);
    void listenForClicks();

    int m_badge = 0;
    mutable bool m_loaded = false;
    mutable QList<LocalNotification> m_scheduled;
    QPointer<Timer> m_timer;
    bool m_listening = false;
    bool m_writePending = false;
    QString m_service = QStringLiteral("org.freedesktop.Notifications");
    // Desktop notification ids of shown reminders, with what a click hands over.
    QHash<uint, QVariantMap> m_shown;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::LocalNotification)
