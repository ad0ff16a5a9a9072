#pragma once

#include "platform/net/RequestError.h"
#include "platform/services/LocalNotificationCenter.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimeZone>
#include <QString>
#include <QThreadPool>
#include <QVariant>
#include <QVariantMap>
#include <functional>

// The one holder of the student's term timetable: the whole "ReturnObj" of
// the last timetable answer (or the cached one), mirrored into the per-user
// cache "CurriculumDataInfo", and the class-reminder settings kept per user
// in user defaults. Screens follow dataInfo through dataInfoChanged, on the
// main thread only.
class CurriculumDataManager : public QObject {
    Q_OBJECT
public:
    static CurriculumDataManager& sharedInstance();

    // The timetable dictionary, or null when none is known.
    QVariant dataInfo() const { return m_dataInfo; }
    // The student (notice uid) the held timetable is of; empty when none.
    QString dataInfoOwner() const { return m_dataOwner; }
    // Replaces the timetable and tells the observers at once; a dictionary is
    // also written to the current student's cache. Null clears the held value
    // (the cache stays); anything else is no timetable and changes nothing.
    void setCurriculumDataInfo(const QVariant& dataInfo);
    // Calls `observer` with the current value now and with every later one,
    // until `context` is destroyed.
    QMetaObject::Connection observeDataInfo(QObject* context, std::function<void(const QVariant&)> observer);

    // The answer of a timetable write (add, remove, remark), with its toast:
    // the network text on a transport error, else the server's "Msg". On
    // success the whole timetable it carries replaces the held one while the
    // student who asked (`askedUserId`) is still logged in. True on success.
    static bool takeTimetableAnswer(const platform::RequestError& error, const QVariant& reply,
                                    const QString& askedUserId);

    // The current student's cached timetable (or none), then the reminder
    // defaults for that student.
    void initialLocalData();
    void registerCurriculumUserPickedDefaults();

    // Serial: the reminder work runs here one job after the other.
    // Ends with the program's application scope, after its last job.
    QThreadPool* ioQueue() { return m_ioQueue; }

    // Reminder settings of the current student.
    static bool switchControlOn();
    static QVariantMap curriculumUserPickedInfo();
    static QString userPickedAppsKey();      // "%@_kCurriculumUserPickedAppsKey"
    static QString userPickedSwitchOnKey();  // "%@_kCurriculumUserPickedSwitchOnKey"
    // The logged-in student's notice uid, "(null)" when none.
    static QString currentUserId();

    // Store the setting for the current student at once, then replace (or
    // cancel) the class reminders on ioQueue; the block runs afterwards on
    // the main thread.
    static void setSwitchControlOn(bool on, std::function<void()> completionBlock = {});
    // The same for the student `student` (notice uid): while that student is
    // logged in, setSwitchControlOn; otherwise only the stored value, which
    // that student's next login here starts from.
    static void setSwitchControlOnForStudent(const QString& student, bool on);
    static void setCurriculumUserPickedInfo(const QVariantMap& info, std::function<void()> completionBlock = {});
    // Replaces every class reminder with those of the timetable held now.
    static void resetLocalNotificationWithIsCurrentDate(bool isCurrentDate, int hour, int minute,
                                                        std::function<void()> completionBlock = {});
    // Reschedules with the stored time while the stored switch is on. A
    // student whose switch this machine has never held asks the server for
    // it first (the server's switch may be off).
    static void rescheduleIfSwitchedOn();

    // The reminder rules. `day` carries the zone of the server's dates.
    static QDateTime localNotificationfireDateByDate(const QDateTime& day, bool isCurrentDate, int hour, int minute,
                                                     const QTimeZone& deviceZone);
    static bool compareTheDate(const QDateTime& day, const QDateTime& now, bool isCurrentDate);
    static void cancelAllLocalNotificationsForKey(const QString& key);
    // The class reminders of a list of day entries at the instant `now`.
    static QList<platform::LocalNotification> classReminders(const QVariantList& days, const QDateTime& now,
                                                             bool isCurrentDate, int hour, int minute,
                                                             const QTimeZone& deviceZone);

signals:
    void dataInfoChanged(const QVariant& dataInfo);

private:
    CurriculumDataManager();
    void scheduleReminders(bool isCurrentDate, int hour, int minute, std::function<void()> completionBlock);
    void finishOnMainThread(std::function<void()> step);
    void learnSwitchFromServer(const QString& student);

    QVariant m_dataInfo;
    QString m_dataOwner;
    QString m_learningSwitchFor;   // the student whose switch is being asked for
    QPointer<QThreadPool> m_ioQueue;
    void runOnIoQueue(std::function<void()> job);
};
