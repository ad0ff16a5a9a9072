#pragma once

#include <QObject>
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
    // Replaces the timetable and tells the observers at once; a dictionary is
    // also written to the current student's cache. Null clears the held value
    // (the cache stays); anything else is no timetable and changes nothing.
    void setCurriculumDataInfo(const QVariant& dataInfo);
    // Calls `observer` with the current value now and with every later one,
    // until `context` is destroyed.
    QMetaObject::Connection observeDataInfo(QObject* context, std::function<void(const QVariant&)> observer);

    // The current student's cached timetable (or none), then the reminder
    // defaults for that student.
    void initialLocalData();
    void registerCurriculumUserPickedDefaults();

    // Serial: the reminder work runs here one job after the other.
    QThreadPool* ioQueue() { return &m_ioQueue; }

    // Reminder settings of the current student.
    static bool switchControlOn();
    static QVariantMap curriculumUserPickedInfo();
    static QString userPickedAppsKey();      // "%@_kCurriculumUserPickedAppsKey"
    static QString userPickedSwitchOnKey();  // "%@_kCurriculumUserPickedSwitchOnKey"

signals:
    void dataInfoChanged(const QVariant& dataInfo);

private:
    CurriculumDataManager();

    QVariant m_dataInfo;
    QThreadPool m_ioQueue;
};
