#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace testsupport {

// A small desktop notification service on the test's session bus, under a
// name of this process, with the app's notification centre pointed at it: it
// records what is shown and can play the student clicking a notification.
class NotificationRecorder : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown {
        uint id = 0;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        QString appName;   // how the app names itself to the desktop
    };

    NotificationRecorder();
    ~NotificationRecorder() override;
    // False where no session bus runs (the test then has nothing to show on).
    bool isRunning() const { return m_running; }
    const QList<Shown>& shown() const { return m_shown; }
    // The student clicks the notification.
    void click(uint id);

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout);

signals:
    void ActionInvoked(uint id, const QString& actionKey);

private:
    QDBusConnection m_bus;
    QString m_service;
    bool m_running = false;
    QList<Shown> m_shown;
};

} // namespace testsupport
