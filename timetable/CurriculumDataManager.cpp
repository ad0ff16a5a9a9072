#include "timetable/CurriculumDataManager.h"

#include "core/AppDelegate.h"
#include "core/KXAPIManager.h"
#include "core/KXDataCacheManager.h"
#include "core/MBProgressHUDAdd.h"
#include "core/UserInfoManager.h"
#include "platform/foundation/ApplicationScope.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ClockEvents.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/ui/kernel/Application.h"
#include "timetable/CurriculumViewController.h"

namespace {

const QString kCurriculumPageKey = QStringLiteral("CurriculumViewController");
const QString kIsCurrentDate = QStringLiteral("isCurrentDate");
const QString kHourKey = QStringLiteral("kHourKey");
const QString kMinuteKey = QStringLiteral("kMinuteKey");

struct PickedTime {
    bool isCurrentDate = false;
    int hour = 0;
    int minute = 0;
};

QString switchOnKeyFor(const QString& student)
{
    return QStringLiteral("%1_kCurriculumUserPickedSwitchOnKey").arg(student);
}

PickedTime pickedTime(const QVariantMap& info)
{
    return {platform::boolValue(info.value(kIsCurrentDate)), int(platform::integerValue(info.value(kHourKey))),
            int(platform::integerValue(info.value(kMinuteKey)))};
}

// The student's held timetable, else the student's cached one: reminders
// come back on becoming active also in a run that has not opened the
// timetable. Another student's held timetable is never used.
QVariantMap timetableForReminders(const QString& student)
{
    const CurriculumDataManager& manager = CurriculumDataManager::sharedInstance();
    const QVariant held = manager.dataInfo();
    if (held.typeId() == QMetaType::QVariantMap && manager.dataInfoOwner() == student)
        return held.toMap();
    if (!UserInfoManager::sharedInstance().isCurrentUser(student))
        return {};
    return KXDataCacheManager::dataInfoCacheWithCurriculumDataInfo().toMap();
}

} // namespace

QString CurriculumDataManager::currentUserId()
{
    const auto user = UserInfoManager::sharedInstance().user();
    return user ? user->notice_uid : QStringLiteral("(null)");
}

CurriculumDataManager& CurriculumDataManager::sharedInstance()
{
    static CurriculumDataManager* instance = new CurriculumDataManager;
    return *instance;
}

CurriculumDataManager::CurriculumDataManager()
{
    m_ioQueue = new QThreadPool;
    m_ioQueue->setObjectName(QStringLiteral("com.resetLocalNotification.CurriculumDataManager"));
    m_ioQueue->setMaxThreadCount(1);
    // A job still running while the program's statics go would use them
    // half-destroyed: the queue ends (waiting for its job) with the scope.
    platform::deleteWithApplicationScope(m_ioQueue);
    // Entering the foreground cancels every scheduled notification; becoming
    // active comes after it and brings the class reminders back. So does
    // every new timetable.
    // The first activation comes with the launch screen, before the keyring
    // has given the login its tokens: the record is read only after that.
    connect(platform::Application::sharedApplication(), &platform::Application::didBecomeActive, this, [this] {
        UserInfoManager::whenSecretsLoaded(this, [] { rescheduleIfSwitchedOn(); });
    });
    connect(this, &CurriculumDataManager::dataInfoChanged, this, [](const QVariant& value) {
        if (value.typeId() == QMetaType::QVariantMap)
            rescheduleIfSwitchedOn();
    });
    // The reminders' days are the server's days as this device's zone sees them.
    connect(platform::ClockEvents::shared(), &platform::ClockEvents::timeZoneChanged, this,
            [] { rescheduleIfSwitchedOn(); });
}

void CurriculumDataManager::setCurriculumDataInfo(const QVariant& dataInfo)
{
    const bool isTimetable = dataInfo.typeId() == QMetaType::QVariantMap;
    // A reply that carries something else (a list, a number, JSON null) is
    // not a timetable: the screens would read it as an empty one.
    if (!isTimetable && dataInfo.isValid() && !dataInfo.isNull())
        return;
    m_dataInfo = isTimetable ? dataInfo : QVariant();
    m_dataOwner = isTimetable ? UserInfoManager::sharedInstance().currentUserId() : QString();
    emit dataInfoChanged(m_dataInfo);
    KXDataCacheManager::saveCurrentUserCurriculumDataInfoCacheWithData(m_dataInfo);
}

QMetaObject::Connection CurriculumDataManager::observeDataInfo(QObject* context,
                                                               std::function<void(const QVariant&)> observer)
{
    observer(m_dataInfo);
    return connect(this, &CurriculumDataManager::dataInfoChanged, context, observer, Qt::DirectConnection);
}

void CurriculumDataManager::initialLocalData()
{
    const QVariant cached = KXDataCacheManager::dataInfoCacheWithCurriculumDataInfo();
    m_dataInfo = cached.typeId() == QMetaType::QVariantMap ? cached : QVariant();
    m_dataOwner = m_dataInfo.isValid() ? UserInfoManager::sharedInstance().currentUserId() : QString();
    emit dataInfoChanged(m_dataInfo);
    registerCurriculumUserPickedDefaults();
}

void CurriculumDataManager::registerCurriculumUserPickedDefaults()
{
    platform::UserDefaults::standardUserDefaults().registerDefaults({
        {userPickedAppsKey(),
         QVariantMap{{QStringLiteral("isCurrentDate"), false},
                     {QStringLiteral("kHourKey"), QStringLiteral("21")},
                     {QStringLiteral("kMinuteKey"), QStringLiteral("00")}}},
        {userPickedSwitchOnKey(), true},
    });
}

bool CurriculumDataManager::switchControlOn()
{
    return platform::UserDefaults::standardUserDefaults().objectForKey(userPickedSwitchOnKey()).toBool();
}

QVariantMap CurriculumDataManager::curriculumUserPickedInfo()
{
    return platform::UserDefaults::standardUserDefaults().objectForKey(userPickedAppsKey()).toMap();
}

QString CurriculumDataManager::userPickedAppsKey()
{
    return QStringLiteral("%1_kCurriculumUserPickedAppsKey").arg(currentUserId());
}

QString CurriculumDataManager::userPickedSwitchOnKey()
{
    return switchOnKeyFor(currentUserId());
}

void CurriculumDataManager::setSwitchControlOn(bool on, std::function<void()> completionBlock)
{
    CurriculumDataManager& manager = sharedInstance();
    platform::UserDefaults::standardUserDefaults().setObject(userPickedSwitchOnKey(), on);
    if (on) {
        const PickedTime time = pickedTime(curriculumUserPickedInfo());
        manager.scheduleReminders(time.isCurrentDate, time.hour, time.minute, std::move(completionBlock));
        return;
    }
    // Through the queue, so that it lands after any reschedule asked before.
    manager.runOnIoQueue([&manager, completionBlock = std::move(completionBlock)] {
        manager.finishOnMainThread([completionBlock] {
            cancelAllLocalNotificationsForKey(kCurriculumPageKey);
            if (completionBlock)
                completionBlock();
        });
    });
}

void CurriculumDataManager::setSwitchControlOnForStudent(const QString& student, bool on)
{
    if (UserInfoManager::sharedInstance().isCurrentUser(student)) {
        setSwitchControlOn(on);
        return;
    }
    // Nobody's (asked while nobody was logged in): there is no one to keep it for.
    if (student.isEmpty() || student == QLatin1String("(null)"))
        return;
    // The student's reminders ended with their login; their next login
    // schedules from this value.
    platform::UserDefaults::standardUserDefaults().setObject(switchOnKeyFor(student), on);
}

void CurriculumDataManager::setCurriculumUserPickedInfo(const QVariantMap& info, std::function<void()> completionBlock)
{
    platform::UserDefaults::standardUserDefaults().setObject(userPickedAppsKey(), info);
    const PickedTime time = pickedTime(info);
    sharedInstance().scheduleReminders(time.isCurrentDate, time.hour, time.minute, std::move(completionBlock));
}

void CurriculumDataManager::resetLocalNotificationWithIsCurrentDate(bool isCurrentDate, int hour, int minute,
                                                                    std::function<void()> completionBlock)
{
    sharedInstance().scheduleReminders(isCurrentDate, hour, minute, std::move(completionBlock));
}

void CurriculumDataManager::rescheduleIfSwitchedOn()
{
    const QString student = UserInfoManager::sharedInstance().currentUserId();
    if (student.isEmpty())
        return;
    sharedInstance().registerCurriculumUserPickedDefaults();
    if (!platform::UserDefaults::standardUserDefaults().hasStoredObjectForKey(userPickedSwitchOnKey())) {
        sharedInstance().learnSwitchFromServer(student);
        return;
    }
    if (!switchControlOn())
        return;
    const PickedTime time = pickedTime(curriculumUserPickedInfo());
    sharedInstance().scheduleReminders(time.isCurrentDate, time.hour, time.minute, {});
}

void CurriculumDataManager::learnSwitchFromServer(const QString& student)
{
    if (m_learningSwitchFor == student)
        return;
    m_learningSwitchFor = student;
    KXAPIManager::apiAjaxKbglGetSwitchNotifyCompletionHandler(
        [this, student](const platform::RequestError& error, const QVariant& reply, bool,
                        const platform::RequestHandle&) {
            if (m_learningSwitchFor == student)
                m_learningSwitchFor.clear();
            const QVariantMap envelope = reply.toMap();
            // Unknown: no reminders until the next try (the next activation).
            if (error || !platform::boolValue(envelope.value(QStringLiteral("Success"))))
                return;
            // For the student who asked, unless the switch was set meanwhile.
            if (!UserInfoManager::sharedInstance().isCurrentUser(student)
                || platform::UserDefaults::standardUserDefaults().hasStoredObjectForKey(userPickedSwitchOnKey()))
                return;
            setSwitchControlOn(platform::boolValue(envelope.value(QStringLiteral("ReturnObj"))));
        });
}

void CurriculumDataManager::scheduleReminders(bool isCurrentDate, int hour, int minute,
                                              std::function<void()> completionBlock)
{
    const QString student = UserInfoManager::sharedInstance().currentUserId();
    // The job reads a snapshot, never dataInfo itself, which the main thread
    // may replace meanwhile.
    const QVariantList days = timetableForReminders(student).value(QStringLiteral("XLInfoList")).toList();
    const QDateTime now = platform::Clock::currentDateTime();
    const QTimeZone deviceZone = platform::Clock::timeZone();
    runOnIoQueue([this, days, now, deviceZone, isCurrentDate, hour, minute, student,
                     completionBlock = std::move(completionBlock)] {
        QList<platform::LocalNotification> reminders =
            classReminders(days, now, isCurrentDate, hour, minute, deviceZone);
        for (platform::LocalNotification& reminder : reminders)
            reminder.owner = student;
        // The schedule and its timers belong to the main thread.
        finishOnMainThread([reminders, completionBlock, student] {
            // The student signed out meanwhile: the sign-out cancelled the
            // reminders, and nothing of theirs comes back.
            if (!UserInfoManager::sharedInstance().isCurrentUser(student)) {
                if (completionBlock)
                    completionBlock();
                return;
            }
            cancelAllLocalNotificationsForKey(kCurriculumPageKey);
            platform::LocalNotificationCenter& center = platform::LocalNotificationCenter::sharedInstance();
            for (const platform::LocalNotification& reminder : reminders)
                center.scheduleLocalNotification(reminder);
            if (completionBlock)
                completionBlock();
        });
    });
}

void CurriculumDataManager::runOnIoQueue(std::function<void()> job)
{
    // Nothing is scheduled any more once the program is ending.
    if (m_ioQueue)
        m_ioQueue->start(std::move(job));
}

void CurriculumDataManager::finishOnMainThread(std::function<void()> step)
{
    QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
}

QList<platform::LocalNotification> CurriculumDataManager::classReminders(const QVariantList& days, const QDateTime& now,
                                                                        bool isCurrentDate, int hour, int minute,
                                                                        const QTimeZone& deviceZone)
{
    QList<platform::LocalNotification> reminders;
    for (const QVariant& entry : days) {
        const QVariantMap day = entry.toMap();
        const QDateTime date =
            CurriculumViewController::serverDay(platform::availableStringValue(day.value(QStringLiteral("Date"))),
                                                deviceZone);
        const qsizetype count = day.value(QStringLiteral("DayCourseList")).toList().size();
        if (count < 2 || !compareTheDate(date, now, isCurrentDate))
            continue;
        platform::LocalNotification reminder;
        reminder.fireDate = localNotificationfireDateByDate(date, isCurrentDate, hour, minute, deviceZone);
        // A time already past would be shown at once, on every reschedule.
        if (reminder.fireDate <= now)
            continue;
        reminder.timeZone = deviceZone;
        reminder.alertBody = QStringLiteral("你%1有%2门课要上哦\n点击查看具体的上课时间")
                                 .arg(isCurrentDate ? QStringLiteral("今天") : QStringLiteral("明天"))
                                 .arg(count);
        reminder.soundName = platform::UILocalNotificationDefaultSoundName;
        reminder.userInfo = {{kUILocalNotificationPageKey, kCurriculumPageKey}};
        reminders.append(reminder);
    }
    return reminders;
}

bool CurriculumDataManager::compareTheDate(const QDateTime& day, const QDateTime& now, bool isCurrentDate)
{
    if (day > now)
        return true;
    // The same calendar day as the server counts it.
    return isCurrentDate && day.date() == now.toTimeZone(day.timeZone()).date();
}

QDateTime CurriculumDataManager::localNotificationfireDateByDate(const QDateTime& day, bool isCurrentDate, int hour,
                                                                 int minute, const QTimeZone& deviceZone)
{
    const QDateTime base = isCurrentDate ? day : day.addSecs(-86400);
    return QDateTime(base.date(), QTime(hour, minute), deviceZone);
}

void CurriculumDataManager::cancelAllLocalNotificationsForKey(const QString& key)
{
    platform::LocalNotificationCenter& center = platform::LocalNotificationCenter::sharedInstance();
    for (const platform::LocalNotification& n : center.scheduledLocalNotifications())
        if (platform::availableStringValue(n.userInfo.value(kUILocalNotificationPageKey)) == key)
            center.cancelLocalNotification(n);
}

bool CurriculumDataManager::takeTimetableAnswer(const platform::RequestError& error, const QVariant& reply,
                                                const QString& askedUserId)
{
    if (error) {
        showToastMessag(kNetworkUnavailableMessage);
        return false;
    }
    const QVariantMap envelope = reply.toMap();
    const bool success = platform::boolValue(envelope.value(QStringLiteral("Success")));
    if (success && currentUserId() == askedUserId)
        sharedInstance().setCurriculumDataInfo(envelope.value(QStringLiteral("ReturnObj")));
    showToastMessag(platform::availableStringValue(envelope.value(QStringLiteral("Msg"))));
    return success;
}
