/*
 * Keeps the schedule of local notifications in memory, stores it as a binary property list in the
 * app data folder, and fires due ones from a single timer set for the earliest. Every change goes
 * through changed(), which rearms the timer and queues one write for the event loop; reload()
 * flushes that write before reading the file again. When the timer fires, due notifications leave
 * the schedule, pass the owner check, and are sent to the desktop notification service over the
 * session D-Bus. The ids it returns map to userInfo, so that a click on the default action emits
 * didReceiveLocalNotification.
 */
#include "platform/services/LocalNotificationCenter.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ClockEvents.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Timer.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>

namespace platform {

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// Wall-clock times are stored without a zone so they can be read back in whatever zone the device
// has then: a reminder at 08:00 stays at 08:00 after the device changes zone.
const QString kWallClockFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");

QVariantMap toRecord(const LocalNotification& n)
{
    // Exactly one of wallClock and instant is written; fromRecord uses wallClock when it is
    // present and instant otherwise.
    QVariantMap record{{QStringLiteral("alertBody"), n.alertBody},
                       {QStringLiteral("soundName"), n.soundName},
                       {QStringLiteral("userInfo"), n.userInfo}};
    if (!n.owner.isEmpty())
        record.insert(QStringLiteral("owner"), n.owner);
    if (n.timeZone.isValid())
        record.insert(QStringLiteral("wallClock"), n.fireDate.toString(kWallClockFormat));
    else
        record.insert(QStringLiteral("instant"), n.fireDate.toMSecsSinceEpoch());
    return record;
}

std::optional<LocalNotification> fromRecord(const QVariant& value)
{
    // Anything but a map, an unreadable wall clock or a non-numeric instant yields nullopt, and
    // the loader drops that entry.
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap record = value.toMap();
    LocalNotification n;
    if (record.contains(QStringLiteral("wallClock"))) {
        const QDateTime local =
            QDateTime::fromString(record.value(QStringLiteral("wallClock")).toString(), kWallClockFormat);
        if (!local.isValid())
            return std::nullopt;
        // The date and time are attached to the device's current zone; timeZone here only marks
        // the entry as wall-clock.
        n.fireDate = QDateTime(local.date(), local.time(), Clock::timeZone());
        n.timeZone = Clock::timeZone();
    } else {
        bool ok = false;
        const qint64 ms = record.value(QStringLiteral("instant")).toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        // Instants come back in UTC; fireMSecs and comparison use only the millisecond count.
        n.fireDate = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
    }
    n.alertBody = record.value(QStringLiteral("alertBody")).toString();
    n.soundName = record.value(QStringLiteral("soundName")).toString();
    n.userInfo = record.value(QStringLiteral("userInfo")).toMap();
    n.owner = record.value(QStringLiteral("owner")).toString();
    return n;
}

std::function<bool(const QString&)>& ownerCheck()
{
    // Empty until setOwnerCheck installs one; fireDue then shows only notifications without an
    // owner.
    static std::function<bool(const QString&)> check;
    return check;
}

// How the app names itself to the desktop: its display name, as the window
// title does, not the program's file name.
QString appDisplayName()
{
    const QString name = Bundle::infoDictionary().value(QStringLiteral("CFBundleDisplayName")).toString();
    // Falls back to the application's display name when the bundle gives none.
    return name.isEmpty() ? QGuiApplication::applicationDisplayName() : name;
}

} // namespace

qint64 LocalNotification::fireMSecs() const
{
    // An invalid date counts as 0, which is always in the past, so such a notification is due at
    // once.
    if (!fireDate.isValid())
        return 0;
    if (!timeZone.isValid())
        return fireDate.toMSecsSinceEpoch();
    // Reads fireDate's date and time in the device's current zone, so 09:00 gives a different
    // instant once the zone has moved by an hour.
    return QDateTime(fireDate.date(), fireDate.time(), Clock::timeZone()).toMSecsSinceEpoch();
}

bool LocalNotification::operator==(const LocalNotification& other) const
{
    // Compares due instants rather than QDateTime values, so the same moment written in different
    // zones matches; cancelLocalNotification's removeAll relies on this.
    return fireMSecs() == other.fireMSecs() && timeZone.isValid() == other.timeZone.isValid()
        && alertBody == other.alertBody && soundName == other.soundName && userInfo == other.userInfo
        && owner == other.owner;
}

LocalNotificationCenter& LocalNotificationCenter::sharedInstance()
{
    // Made on first use and never deleted; the zone connection and the first load run once.
    static LocalNotificationCenter* instance = [] {
        auto* center = new LocalNotificationCenter;
        // Wall-clock notifications move with the device's zone.
        QObject::connect(ClockEvents::shared(), &ClockEvents::timeZoneChanged, center, [center] { center->armTimer(); });
        // Read at start, so that what was scheduled in an earlier run fires.
        center->ensureLoaded();
        return center;
    }();
    return *instance;
}

QString LocalNotificationCenter::filePath() const
{
    return appDataDirectory() + QStringLiteral("/LocalNotifications.plist");
}

void LocalNotificationCenter::ensureLoaded() const
{
    if (m_loaded)
        return;
    // The const reader fills the mutable cache and then must arm the timer or queue a write, which
    // need a non-const object.
    auto* self = const_cast<LocalNotificationCenter*>(this);
    m_loaded = true;
    // Cleared so that a reload starts from the file alone.
    m_scheduled.clear();
    removeLeftoverSaveFiles(filePath());
    const qint64 now = Clock::nowMSecs();
    bool dropped = false;
    if (const std::optional<QVariant> stored = readPlistFile(filePath())) {
        for (const QVariant& item : stored->toList()) {
            const std::optional<LocalNotification> n = fromRecord(item);
            // What fell due while the app was closed is not shown late.
            if (!n || n->fireMSecs() <= now) {
                dropped = true;
                continue;
            }
            m_scheduled.append(*n);
        }
    }
    // When entries were dropped the file is rewritten without them (changed also arms the timer);
    // otherwise only the timer is armed.
    if (dropped)
        self->changed();
    else
        self->armTimer();
}

void LocalNotificationCenter::reload()
{
    // Flushes a queued write first, so what is in memory reaches the file before it is read back.
    writeNow();
    m_loaded = false;
    ensureLoaded();
}

QList<LocalNotification> LocalNotificationCenter::scheduledLocalNotifications() const
{
    ensureLoaded();
    return m_scheduled;
}

void LocalNotificationCenter::scheduleLocalNotification(const LocalNotification& notification)
{
    ensureLoaded();
    // Duplicates are allowed; equal entries are all removed together by cancelLocalNotification.
    m_scheduled.append(notification);
    changed();
}

void LocalNotificationCenter::cancelLocalNotification(const LocalNotification& notification)
{
    ensureLoaded();
    if (m_scheduled.removeAll(notification) > 0)
        changed();
}

void LocalNotificationCenter::cancelAllLocalNotifications()
{
    ensureLoaded();
    m_scheduled.clear();
    changed();
}

void LocalNotificationCenter::cancelLocalNotificationsWhere(
    const std::function<bool(const LocalNotification&)>& matches)
{
    ensureLoaded();
    if (m_scheduled.removeIf(matches) > 0)
        changed();
}

void LocalNotificationCenter::setOwnerCheck(std::function<bool(const QString& owner)> check)
{
    ownerCheck() = std::move(check);
}

void LocalNotificationCenter::changed()
{
    armTimer();
    // One write for a run of changes (a reschedule cancels and adds dozens).
    if (m_writePending)
        return;
    m_writePending = true;
    QMetaObject::invokeMethod(this, [this] { writeNow(); }, Qt::QueuedConnection);
}

void LocalNotificationCenter::writeNow()
{
    // After reload has flushed, the still-queued call finds nothing pending and writes nothing.
    if (!m_writePending)
        return;
    m_writePending = false;
    QVariantList records;
    for (const LocalNotification& n : m_scheduled)
        records.append(toRecord(n));
    writePlistFile(filePath(), records, PlistFormat::Binary);
}

void LocalNotificationCenter::armTimer()
{
    // Only one timer exists at a time; the old one is invalidated before a new one replaces it.
    if (m_timer)
        m_timer->invalidate();
    m_timer.clear();
    if (m_scheduled.isEmpty())
        return;
    qint64 next = m_scheduled.first().fireMSecs();
    for (const LocalNotification& n : m_scheduled)
        next = qMin(next, n.fireMSecs());
    // Clamped to zero, so a past-due notification gets a delay of 0; one due 1500 ms from now
    // gives 1.5 seconds.
    const double seconds = qMax<qint64>(0, next - Clock::nowMSecs()) / 1000.0;
    m_timer = after(seconds, this, [this] { fireDue(); });
}

void LocalNotificationCenter::fireDue()
{
    // This timer has fired; clearing it lets changed() arm a new one for what remains.
    m_timer.clear();
    const qint64 now = Clock::nowMSecs();
    QList<LocalNotification> due;
    for (auto it = m_scheduled.begin(); it != m_scheduled.end();) {
        if (it->fireMSecs() <= now) {
            due.append(*it);
            it = m_scheduled.erase(it);
        } else {
            ++it;
        }
    }
    // Due entries are removed and saved before any is shown, so a signal handler that schedules or
    // cancels sees the updated list.
    changed();
    for (const LocalNotification& n : due) {
        // One account's notification never reaches another, nor nobody; one
        // for no account in particular reaches whoever is signed in.
        if (ownerCheck() ? !ownerCheck()(n.owner) : !n.owner.isEmpty())
            continue;
        // Only notifications that pass the owner check are shown and signalled; the others are
        // dropped without a signal.
        show(n);
        // Emitted even when show() found no session bus and showed nothing.
        emit localNotificationFired(n);
    }
}

void LocalNotificationCenter::show(const LocalNotification& notification)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Subscribes to the click and close signals once, on the first show.
    listenForClicks();
    QVariantMap hints;
    // Only the default sound name adds a sound hint; any other name adds none.
    if (notification.soundName == UILocalNotificationDefaultSoundName)
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, kPath, kInterface, QStringLiteral("Notify"));
    const QString name = appDisplayName();
    // Notify arguments in order: app name, replaces-id 0 for a new notification, no icon, summary,
    // body, actions as key and label pairs with "default" for a click on the notification, hints,
    // and -1 for the server's default timeout.
    call << name << uint(0) << QString() << name << notification.alertBody
         << QStringList{QStringLiteral("default"), QStringLiteral("查看")} << hints << int(-1);
    // Where no notification service runs the call fails, and nothing is shown.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    // Copied into the lambda because the reply arrives later, when the notification argument may
    // no longer exist.
    const QVariantMap userInfo = notification.userInfo;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, userInfo](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<uint> reply = *w;
        // The server's id keys the userInfo that a later click hands over; on error nothing is
        // recorded, so no click can be matched to it.
        if (!reply.isError())
            m_shown.insert(reply.value(), userInfo);
        w->deleteLater();
    });
}

void LocalNotificationCenter::listenForClicks()
{
    if (m_listening)
        return;
    m_listening = true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(m_service, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(actionInvoked(uint, QString)));
    bus.connect(m_service, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                SLOT(notificationClosed(uint, uint)));
}

void LocalNotificationCenter::actionInvoked(uint id, const QString& actionKey)
{
    // Only the default action of a notification shown in this run counts; take() removes it, so a
    // second click delivers nothing.
    if (actionKey != QLatin1String("default") || !m_shown.contains(id))
        return;
    deliver(m_shown.take(id));
}

void LocalNotificationCenter::notificationClosed(uint id, uint)
{
    // Forgets closed notifications, so m_shown does not keep ids the server no longer shows.
    m_shown.remove(id);
}

} // namespace platform
