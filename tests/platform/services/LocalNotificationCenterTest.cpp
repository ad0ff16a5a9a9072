#include "platform/foundation/Clock.h"
#include "platform/foundation/ClockEvents.h"
#include "platform/services/LocalNotificationCenter.h"
#include "tests/support/NotificationRecorder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimeZone>

using platform::Clock;
using platform::LocalNotification;
using platform::LocalNotificationCenter;

namespace {

const QTimeZone kUtc8(8 * 3600);
const QDateTime kStart(QDate(2026, 9, 9), QTime(12, 0), kUtc8);

LocalNotification note(const QString& body, const QDateTime& fireDate, bool wallClock = false)
{
    LocalNotification n;
    n.fireDate = fireDate;
    if (wallClock)
        n.timeZone = Clock::timeZone();
    n.alertBody = body;
    n.soundName = platform::UILocalNotificationDefaultSoundName;
    n.userInfo = {{"UILocalNotificationPageKey", "CurriculumViewController"}, {"n", body}};
    return n;
}

QStringList bodies()
{
    QStringList list;
    for (const LocalNotification& n : LocalNotificationCenter::sharedInstance().scheduledLocalNotifications())
        list << n.alertBody;
    list.sort();
    return list;
}

class LocalNotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::setTimeZone(kUtc8);
        Clock::setManual(kStart.toMSecsSinceEpoch());
        LocalNotificationCenter::sharedInstance().cancelAllLocalNotifications();
        // The notes here are of no account, shown to whoever is present.
        LocalNotificationCenter::setOwnerCheck([](const QString& owner) { return owner.isEmpty(); });
    }
    void TearDown() override
    {
        LocalNotificationCenter::sharedInstance().cancelAllLocalNotifications();
        Clock::reset();
    }
};

} // namespace

// Notifications fire on the app's clock in time order and leave the
// schedule; one is cancelled alone; a wall-clock one follows the device's zone.
TEST_F(LocalNotificationCenterTest, FiresOnTheClockCancelsOneAndFollowsTheWallClock)
{
    LocalNotificationCenter& center = LocalNotificationCenter::sharedInstance();
    QSignalSpy fired(&center, &LocalNotificationCenter::localNotificationFired);
    center.scheduleLocalNotification(note("second", kStart.addSecs(120)));
    center.scheduleLocalNotification(note("first", kStart.addSecs(60)));
    const LocalNotification dropped = note("cancelled", kStart.addSecs(90));
    center.scheduleLocalNotification(dropped);
    center.cancelLocalNotification(dropped);
    EXPECT_EQ(bodies(), (QStringList{"first", "second"}));

    testsupport::advanceClock(59);
    EXPECT_EQ(fired.count(), 0);
    testsupport::advanceClock(1);
    ASSERT_EQ(fired.count(), 1);
    EXPECT_EQ(fired.at(0).at(0).value<LocalNotification>().alertBody, "first");
    EXPECT_EQ(bodies(), QStringList{"second"});
    testsupport::advanceClock(60);
    EXPECT_EQ(fired.count(), 2);
    EXPECT_TRUE(bodies().isEmpty());

    // 21:00 on the wall clock: at UTC+8 first, then the device moves to UTC.
    const LocalNotification evening = note("evening", QDateTime(QDate(2026, 9, 9), QTime(21, 0), kUtc8), true);
    center.scheduleLocalNotification(evening);
    EXPECT_EQ(evening.fireMSecs(), QDateTime(QDate(2026, 9, 9), QTime(21, 0), kUtc8).toMSecsSinceEpoch());
    Clock::setTimeZone(QTimeZone::utc());
    EXPECT_EQ(evening.fireMSecs(),
              QDateTime(QDate(2026, 9, 9), QTime(21, 0), QTimeZone::utc()).toMSecsSinceEpoch());
}

// The schedule outlives a restart; what fell due while the app was closed
// is dropped then, not shown late.
TEST_F(LocalNotificationCenterTest, KeptAcrossRestartsAndPassedOnesDropped)
{
    LocalNotificationCenter& center = LocalNotificationCenter::sharedInstance();
    center.scheduleLocalNotification(note("in an hour", kStart.addSecs(3600)));
    center.scheduleLocalNotification(note("at 21:00", QDateTime(QDate(2026, 9, 9), QTime(21, 0), kUtc8), true));
    center.scheduleLocalNotification(note("tomorrow", kStart.addDays(1)));
    center.reload();
    EXPECT_EQ(bodies(), (QStringList{"at 21:00", "in an hour", "tomorrow"}));
    const QList<LocalNotification> kept = center.scheduledLocalNotifications();
    for (const LocalNotification& n : kept) {
        EXPECT_EQ(n.soundName, platform::UILocalNotificationDefaultSoundName);
        EXPECT_EQ(n.userInfo.value("n"), n.alertBody);
        EXPECT_EQ(n.timeZone.isValid(), n.alertBody == "at 21:00");
    }

    // Closed until 22:00: only tomorrow's is left, and nothing fires.
    QSignalSpy fired(&center, &LocalNotificationCenter::localNotificationFired);
    Clock::setManual(QDateTime(QDate(2026, 9, 9), QTime(22, 0), kUtc8).toMSecsSinceEpoch());
    center.reload();
    EXPECT_EQ(bodies(), QStringList{"tomorrow"});
    testsupport::advanceClock(60);
    EXPECT_EQ(fired.count(), 0);
}

// A fired notification is shown by the desktop's notification service; a
// click on it reaches the app with its user information.
TEST_F(LocalNotificationCenterTest, ShownOnTheDesktopAndClicksReachTheApp)
{
    testsupport::NotificationRecorder recorder;
    if (!recorder.isRunning())
        GTEST_SKIP() << "no session bus";
    LocalNotificationCenter& center = LocalNotificationCenter::sharedInstance();
    QSignalSpy received(&center, &LocalNotificationCenter::didReceiveLocalNotification);
    center.scheduleLocalNotification(note("你明天有2门课要上哦\n点击查看具体的上课时间", kStart.addSecs(30)));
    testsupport::advanceClock(30);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !recorder.shown().isEmpty(); }));
    const auto shown = recorder.shown().first();
    EXPECT_EQ(shown.body, "你明天有2门课要上哦\n点击查看具体的上课时间");
    EXPECT_TRUE(shown.actions.contains("default"));
    EXPECT_EQ(shown.hints.value("sound-name"), "message-new-instant");
    // The desktop names the app as the student knows it, not by its program file.
    EXPECT_EQ(shown.appName, QStringLiteral("校园通"));
    EXPECT_EQ(shown.summary, QStringLiteral("校园通"));

    // The reply with the id may come after the click would; wait for it.
    testsupport::processEventsFor(50);
    recorder.click(shown.id);
    ASSERT_TRUE(testsupport::waitUntil([&] { return received.count() == 1; }));
    EXPECT_EQ(received.at(0).at(0).toMap().value("UILocalNotificationPageKey"), "CurriculumViewController");
    recorder.click(shown.id);   // a second click on the same one does nothing
    testsupport::processEventsFor(50);
    EXPECT_EQ(received.count(), 1);
}

// A notification made for an account is shown only while the check says
// that account may see it; one for nobody in particular is whenever the check
// lets anyone see it (asked with an empty owner). Whether shown or not, it
// leaves the schedule.
TEST_F(LocalNotificationCenterTest, OwnedOnesReachOnlyTheirOwner)
{
    LocalNotificationCenter& center = LocalNotificationCenter::sharedInstance();
    QString current = "B";
    LocalNotificationCenter::setOwnerCheck(
        [&](const QString& owner) { return owner.isEmpty() ? !current.isEmpty() : owner == current; });
    QSignalSpy fired(&center, &LocalNotificationCenter::localNotificationFired);
    struct Case {
        const char* body;
        QString owner;
        bool shown;
    };
    const Case cases[] = {{"A's", "A", false}, {"B's", "B", true}, {"anybody's", "", true}};
    for (const Case& c : cases) {
        LocalNotification n = note(c.body, kStart.addSecs(60));
        n.owner = c.owner;
        center.scheduleLocalNotification(n);
    }
    center.reload();   // the owner is kept in the stored schedule
    testsupport::advanceClock(60);
    QStringList shown;
    for (const QList<QVariant>& args : fired)
        shown << args.at(0).value<LocalNotification>().alertBody;
    shown.sort();
    QStringList expected;
    for (const Case& c : cases)
        if (c.shown)
            expected << c.body;
    expected.sort();
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(bodies().isEmpty());

    // While nobody is signed in, one for nobody in particular reaches nobody.
    current.clear();
    center.scheduleLocalNotification(note("nobody's", kStart.addSecs(90)));
    testsupport::advanceClock(30);
    EXPECT_EQ(fired.count(), expected.size());
    EXPECT_TRUE(bodies().isEmpty());

    // Without a check nobody vouches for an owner.
    LocalNotificationCenter::setOwnerCheck({});
    LocalNotification n = note("B's again", kStart.addSecs(120));
    n.owner = "B";
    center.scheduleLocalNotification(n);
    testsupport::advanceClock(60);
    EXPECT_EQ(fired.count(), expected.size());
}

// Weeks and a year ahead: armed on the real clock without a complaint from
// Qt, kept, and fired at their dates.
TEST_F(LocalNotificationCenterTest, RemindersWeeksAndAYearAheadComeDue)
{
    LocalNotificationCenter& center = LocalNotificationCenter::sharedInstance();
    Clock::reset();
    const QDateTime now = Clock::currentDateTime();
    center.scheduleLocalNotification(note("in 25 days", now.addDays(25)));
    center.scheduleLocalNotification(note("in 400 days", now.addDays(400)));
    testsupport::processEventsFor(20);
    EXPECT_EQ(bodies(), (QStringList{"in 25 days", "in 400 days"}));

    QSignalSpy fired(&center, &LocalNotificationCenter::localNotificationFired);
    Clock::setManual(now.toMSecsSinceEpoch());
    center.reload();
    testsupport::advanceClock(25 * 86400.0 - 1);
    EXPECT_EQ(fired.count(), 0);
    testsupport::advanceClock(1);
    EXPECT_EQ(fired.count(), 1);
    testsupport::advanceClock(375 * 86400.0);
    EXPECT_EQ(fired.count(), 2);
}

// A wall-clock notification follows a zone the system moves to while the app
// runs: 21:00 is 21:00 of the new zone.
TEST_F(LocalNotificationCenterTest, WallClockFollowsASystemZoneChange)
{
    const QByteArray before = qgetenv("TZ");
    qputenv("TZ", "UTC");
    Clock::setTimeZone(QTimeZone());
    platform::ClockEvents::refreshTimeZone();
    LocalNotificationCenter& center = LocalNotificationCenter::sharedInstance();
    QSignalSpy fired(&center, &LocalNotificationCenter::localNotificationFired);
    Clock::setManual(QDateTime(QDate(2026, 9, 9), QTime(12, 0), QTimeZone::utc()).toMSecsSinceEpoch());
    center.scheduleLocalNotification(note("evening", QDateTime(QDate(2026, 9, 9), QTime(21, 0), Clock::timeZone()), true));

    // The student's system moves to Shanghai: 21:00 there is 13:00 UTC.
    qputenv("TZ", "Asia/Shanghai");
    platform::ClockEvents::refreshTimeZone();
    testsupport::advanceClock(3600 - 1);
    EXPECT_EQ(fired.count(), 0);
    testsupport::advanceClock(1);
    EXPECT_EQ(fired.count(), 1);

    if (before.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", before);
    Clock::setTimeZone(kUtc8);
    platform::ClockEvents::refreshTimeZone();
}
