#include "core/UserInfoManager.h"
#include "core/UserLogout.h"
#include "platform/foundation/Clock.h"
#include "platform/net/RequestManager.h"
#include "platform/services/LocalNotificationCenter.h"
#include "platform/ui/kernel/Application.h"
#include "tests/support/NotificationRecorder.h"
#include "tests/timetable/TimetableFixture.h"
#include "timetable/CurriculumDataManager.h"

using platform::LocalNotification;

namespace {

const QTimeZone kUtc8(8 * 3600);

// A week from Monday 7 September 2026: two courses on Monday, three on
// Tuesday, one on Wednesday, two on Thursday, and a day without a date.
QVariantList reminderWeek()
{
    const int counts[] = {2, 3, 1, 2, 0, 0, 0};
    QVariantList days;
    for (int d = 0; d < 7; ++d) {
        QVariantList held;
        for (int i = 0; i < counts[d]; ++i)
            held.append(course(100 * d + i, QStringLiteral("课%1").arg(i), d + 1, 2 * i + 1, 2 * i + 2).toVariantMap());
        days.append(QVariantMap{{"Date", serverDate(QDate(2026, 9, 7).addDays(d))}, {"DayCourseList", held}});
    }
    days.append(QVariantMap{{"DayCourseList", QVariantList{QVariantMap{}, QVariantMap{}}}});
    return days;
}

struct Expected {
    QDateTime fire;   // wall-clock time in the device's zone
    QString body;
};

QString body(const char* when, int count)
{
    return QStringLiteral("你%1有%2门课要上哦\n点击查看具体的上课时间").arg(QString::fromUtf8(when)).arg(count);
}

QList<LocalNotification> classReminders()
{
    QList<LocalNotification> found;
    for (const LocalNotification& n : platform::LocalNotificationCenter::sharedInstance().scheduledLocalNotifications())
        if (n.userInfo.value("UILocalNotificationPageKey") == "CurriculumViewController")
            found.append(n);
    return found;
}

// No request in flight and the reminder work done.
void settle()
{
    testsupport::waitUntil([] { return platform::RequestManager::sharedManager().requestsInFlight() == 0; }, 8000);
    testsupport::processEventsFor(200);
}

int classReminderCount()
{
    int count = 0;
    for (const LocalNotification& n : platform::LocalNotificationCenter::sharedInstance().scheduledLocalNotifications())
        if (n.userInfo.value("UILocalNotificationPageKey") == "CurriculumViewController")
            ++count;
    return count;
}

} // namespace

// Which days are reminded, when and with what text: one table of instants,
// device zones and settings.
TEST(ReminderSchedule, DaysFireDatesAndBodies)
{
    const QTimeZone utc = QTimeZone::utc();
    struct Case {
        const char* why;
        QDateTime now;
        QTimeZone device;
        bool isCurrentDate;
        int hour, minute;
        QList<Expected> expected;
    };
    auto at = [](int day, int hour, int minute, const QTimeZone& zone) {
        return QDateTime(QDate(2026, 9, day), QTime(hour, minute), zone);
    };
    const QList<Case> cases = {
        {"defaults: 21:00 the evening before each later day of two or more", at(7, 12, 0, kUtc8), kUtc8, false, 21, 0,
         {{at(7, 21, 0, kUtc8), body("明天", 3)}, {at(9, 21, 0, kUtc8), body("明天", 2)}}},
        {"at 17:00 tomorrow's reminder is kept", at(9, 17, 0, kUtc8), kUtc8, false, 21, 0,
         {{at(9, 21, 0, kUtc8), body("明天", 2)}}},
        {"past 21:00 tonight's time is gone", at(9, 21, 30, kUtc8), kUtc8, false, 21, 0, {}},
        {"每天 07:30 on the day, today included", at(7, 6, 0, kUtc8), kUtc8, true, 7, 30,
         {{at(7, 7, 30, kUtc8), body("今天", 2)}, {at(8, 7, 30, kUtc8), body("今天", 3)},
          {at(10, 7, 30, kUtc8), body("今天", 2)}}},
        {"每天 once today's time has passed", at(10, 8, 0, kUtc8), kUtc8, true, 7, 30, {}},
        {"a device at UTC is reminded on the server's days", at(9, 4, 0, utc), utc, false, 21, 0,
         {{at(9, 21, 0, utc), body("明天", 2)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        platform::Clock::setTimeZone(c.device);
        const QList<LocalNotification> got = CurriculumDataManager::classReminders(
            reminderWeek(), c.now.toTimeZone(c.device), c.isCurrentDate, c.hour, c.minute, c.device);
        ASSERT_EQ(got.size(), c.expected.size());
        for (int i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].fireDate.date(), c.expected[i].fire.date());
            EXPECT_EQ(got[i].fireDate.time(), c.expected[i].fire.time());
            EXPECT_EQ(got[i].fireMSecs(), c.expected[i].fire.toMSecsSinceEpoch());
            EXPECT_TRUE(got[i].timeZone.isValid());
            EXPECT_EQ(got[i].alertBody, c.expected[i].body);
            EXPECT_EQ(got[i].soundName, platform::UILocalNotificationDefaultSoundName);
            EXPECT_EQ(got[i].userInfo, (QVariantMap{{"UILocalNotificationPageKey", "CurriculumViewController"}}));
        }
    }
    platform::Clock::reset();
}

// Rescheduling replaces the class reminders and nothing else; switching off
// cancels them and keeps the time; without a timetable there are none.
TEST_F(TimetableTest, ReschedulingReplacesOnlyClassReminders)
{
    ASSERT_TRUE(loginDemoStudent());
    CurriculumDataManager& manager = CurriculumDataManager::sharedInstance();
    manager.initialLocalData();
    platform::LocalNotificationCenter& center = platform::LocalNotificationCenter::sharedInstance();
    LocalNotification other;
    other.fireDate = QDateTime(QDate(2026, 12, 1), QTime(8, 0), kUtc8);
    other.alertBody = "其他";
    other.userInfo = {{"UILocalNotificationPageKey", "ChatListViewController"}};
    center.scheduleLocalNotification(other);
    LocalNotification keyless = other;
    keyless.alertBody = "无键";
    keyless.userInfo = {};
    center.scheduleLocalNotification(keyless);

    // Now: Wednesday of week 1; two courses every Monday and Thursday of a
    // three-week term: Thursday of week 1 and four more days are ahead.
    const QJsonArray courses{course(1, "甲", 1, 1, 2), course(2, "乙", 1, 3, 4), course(3, "丙", 4, 1, 2),
                             course(4, "丁", 4, 3, 4)};
    int done = 0;
    manager.setCurriculumDataInfo(termTimetable(QDate(2026, 9, 7), 3, courses).toVariantMap());
    CurriculumDataManager::setCurriculumUserPickedInfo(
        {{"isCurrentDate", false}, {"kHourKey", "21"}, {"kMinuteKey", "00"}}, [&] { ++done; });
    CurriculumDataManager::setCurriculumUserPickedInfo(
        {{"isCurrentDate", false}, {"kHourKey", "20"}, {"kMinuteKey", "15"}}, [&] { ++done; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return done == 2; }));
    EXPECT_EQ(classReminderCount(), 5);
    for (const LocalNotification& n : center.scheduledLocalNotifications())
        if (n.userInfo.contains("UILocalNotificationPageKey") && n.alertBody != "其他")
            EXPECT_EQ(n.fireDate.time(), QTime(20, 15));
    EXPECT_EQ(center.scheduledLocalNotifications().size(), 7);

    CurriculumDataManager::setSwitchControlOn(false, [&] { ++done; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return done == 3; }));
    EXPECT_EQ(classReminderCount(), 0);
    EXPECT_EQ(center.scheduledLocalNotifications().size(), 2);
    EXPECT_FALSE(CurriculumDataManager::switchControlOn());
    EXPECT_EQ(CurriculumDataManager::curriculumUserPickedInfo().value("kHourKey"), "20");

    // The second student has no timetable at all.
    ASSERT_TRUE(loginSecondStudent());
    manager.initialLocalData();
    CurriculumDataManager::setSwitchControlOn(true, [&] { ++done; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return done == 4; }));
    EXPECT_EQ(classReminderCount(), 0);
    EXPECT_EQ(center.scheduledLocalNotifications().size(), 2);
}

// Class reminders are the student's who has them: a sign-out ends them, the
// next student's activation makes none from the timetable still held, a
// student whose switch is off on the server gets none until switching it on,
// and a reminder made for one student is not shown to another.
TEST_F(TimetableTest, ClassRemindersStayWithTheirStudent)
{
    const QString kSwitch = "/ajax/AjaxKbgl/GetSwitchNotify";
    const QJsonArray courses{course(1, "甲", 1, 1, 2), course(2, "乙", 1, 3, 4), course(3, "丙", 4, 1, 2),
                             course(4, "丁", 4, 3, 4)};
    const QJsonObject term = termTimetable(QDate(2026, 9, 7), 3, courses);
    CurriculumDataManager& manager = CurriculumDataManager::sharedInstance();
    auto* application = platform::Application::sharedApplication();

    // The first student's switch is on at the server; this machine learns it
    // before the first reminders.
    ASSERT_TRUE(loginDemoStudent());
    const QString first = UserInfoManager::sharedInstance().currentUserId();
    manager.setCurriculumDataInfo(term.toVariantMap());
    ASSERT_TRUE(testsupport::waitUntil([] { return classReminderCount() > 0; }, 8000));
    EXPECT_EQ(requestCount(kSwitch), 1);
    for (const LocalNotification& n : classReminders())
        EXPECT_EQ(n.owner, first);

    UserLogout::logout();
    EXPECT_EQ(classReminderCount(), 0);

    // The second student: no timetable, the switch off at the server. The
    // first one's timetable is still held in memory.
    ASSERT_TRUE(loginSecondStudent());
    const QString second = UserInfoManager::sharedInstance().currentUserId();
    ASSERT_TRUE(manager.dataInfo().isValid());
    application->simulateResignActive();
    application->simulateBecomeActive();
    ASSERT_TRUE(testsupport::waitUntil([&] { return requestCount(kSwitch) == 2; }, 8000));
    settle();
    EXPECT_EQ(classReminderCount(), 0);
    EXPECT_FALSE(CurriculumDataManager::switchControlOn());

    // A timetable of the second student's own: still nothing while the
    // switch is off, until the student switches it on.
    manager.setCurriculumDataInfo(term.toVariantMap());
    settle();
    EXPECT_EQ(classReminderCount(), 0);
    bool switched = false;
    CurriculumDataManager::setSwitchControlOn(true, [&] { switched = true; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return switched; }));
    const QList<LocalNotification> own = classReminders();
    ASSERT_FALSE(own.isEmpty());
    for (const LocalNotification& n : own)
        EXPECT_EQ(n.owner, second);

    // A reminder made for the first student that falls due now is not shown;
    // the second student's own is, under the app's name.
    testsupport::NotificationRecorder recorder;
    if (!recorder.isRunning())
        GTEST_SKIP() << "no session bus to show reminders on";
    LocalNotification stray = own.first();
    stray.alertBody = "the first student's";
    stray.owner = first;
    stray.fireDate = platform::Clock::currentDateTime().addSecs(60);
    stray.timeZone = QTimeZone();
    platform::LocalNotificationCenter::sharedInstance().scheduleLocalNotification(stray);
    testsupport::advanceClock(60);
    testsupport::processEventsFor(100);
    EXPECT_TRUE(recorder.shown().isEmpty());
    qint64 earliest = own.first().fireMSecs();
    for (const LocalNotification& n : own)
        earliest = qMin(earliest, n.fireMSecs());
    testsupport::advanceClock((earliest - platform::Clock::nowMSecs()) / 1000.0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !recorder.shown().isEmpty(); }));
    EXPECT_EQ(recorder.shown().size(), 1);
    EXPECT_NE(recorder.shown().first().body, stray.alertBody);
    EXPECT_EQ(recorder.shown().first().appName, QStringLiteral("校园通"));
}
