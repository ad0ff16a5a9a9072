#include "core/UserInfoManager.h"
#include "core/UserLogout.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/RequestManager.h"
#include "platform/services/LocalNotificationCenter.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/timetable/TimetableFixture.h"
#include "timetable/CurriculumDataManager.h"
#include "timetable/CurriculumSettingViewController.h"
#include "timetable/CurriculumViewController.h"

#include <QAccessible>
#include <QListWidget>

using platform::TestDriver;

namespace {

const QString kSetSwitchNotify = QStringLiteral("/ajax/AjaxKbgl/SetSwitchNotify");

QList<platform::LocalNotification> classReminders()
{
    QList<platform::LocalNotification> found;
    for (const platform::LocalNotification& n :
         platform::LocalNotificationCenter::sharedInstance().scheduledLocalNotifications())
        if (n.userInfo.value("UILocalNotificationPageKey") == "CurriculumViewController")
            found.append(n);
    return found;
}

int rows(CurriculumSettingViewController* screen)
{
    return screen->tableView()->numberOfRowsInSection(0);
}

bool idle(CurriculumSettingViewController* screen)
{
    return testsupport::waitUntil([&] { return TimetableTest::busyOverlays(screen) == 0; }, 8000);
}

// The settings, opened by a click on the gear in the timetable's bar, once
// their requests are answered; none when they did not open.
CurriculumSettingViewController* openSettingsByTheGear(const TimetableTest& test)
{
    if (!TestDriver::tapAt(test.window(), QPoint(test.window()->width() - 22, 42)))
        return nullptr;
    auto* settings = qobject_cast<CurriculumSettingViewController*>(test.nav()->topViewController());
    return settings && idle(settings) ? settings : nullptr;
}

// The demo student's timetable, fetched, and over it the settings opened by
// the gear with both rows; false when a step failed.
bool demoSettingsWithBothRows(TimetableTest& test, CurriculumViewController*& timetable,
                              CurriculumSettingViewController*& settings)
{
    if (!TimetableTest::loginDemoStudent())
        return false;
    timetable = test.openTimetable();
    if (!test.waitForFetch(timetable))
        return false;
    settings = openSettingsByTheGear(test);
    return settings && rows(settings) == 2;
}

// The reminder pickers shown in the window (a closed one may wait to be deleted).
QList<platform::ActionSheetPicker*> shownPickers(QWidget* window)
{
    QList<platform::ActionSheetPicker*> shown;
    for (platform::ActionSheetPicker* picker : window->findChildren<platform::ActionSheetPicker*>())
        if (picker->isVisible())
            shown << picker;
    return shown;
}

// Whether a ring (any strong blue) runs down the left edge of `view` as the
// window draws it.
} // namespace

// By keys in the settings: Return on 提醒时间 opens its picker, Esc closes
// the picker only and the keys are back on 提醒时间, so Return opens it
// again; the next Esc leaves the settings for the timetable, no picker left.
TEST_F(TimetableTest, EscInTheReminderPickerClosesThePickerOnly)
{
    CurriculumViewController* grid = nullptr;
    CurriculumSettingViewController* settings = nullptr;
    ASSERT_TRUE(demoSettingsWithBothRows(*this, grid, settings));
    platform::TableView* list = settings->tableView();
    ASSERT_TRUE(list->hasFocus()) << "the settings' list takes the keys as it opens";
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Down));
    ASSERT_EQ(list->keyboardRow(), platform::IndexPath(0, 1));

    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Return));
        ASSERT_EQ(shownPickers(window()).size(), 1) << round;
        ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Escape));
        TestDriver::processEvents();
        EXPECT_EQ(shownPickers(window()).size(), 0) << round;
        EXPECT_EQ(nav()->topViewController(), settings) << round;
        EXPECT_TRUE(list->hasFocus()) << round;
        EXPECT_EQ(list->keyboardRow(), platform::IndexPath(0, 1)) << round;
        EXPECT_TRUE(ringAlongTheLeftEdge(window(), list->cellForRowAtIndexPath({0, 1}))) << round << ": its ring shows";
    }
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Escape));
    TestDriver::processEvents();
    EXPECT_EQ(nav()->topViewController(), grid);
    EXPECT_EQ(shownPickers(window()).size(), 0);
}

// Opened by clicks alone, the picker shows no ring on the column that has
// the keys; the first key brings it. Esc leaves the keys on 提醒时间.
TEST_F(TimetableTest, TheReminderPickerShowsNoRingAfterClicksOnly)
{
    CurriculumViewController* grid = nullptr;
    CurriculumSettingViewController* settings = nullptr;
    ASSERT_TRUE(demoSettingsWithBothRows(*this, grid, settings));
    ASSERT_TRUE(TestDriver::tap(settings->tableView()->cellForRowAtIndexPath({0, 1})));
    ASSERT_EQ(shownPickers(window()).size(), 1);
    QListWidget* days = shownPickers(window()).first()->column(0);
    ASSERT_TRUE(days->hasFocus());
    EXPECT_FALSE(ringAlongTheLeftEdge(window(), days));
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Down));
    EXPECT_TRUE(ringAlongTheLeftEdge(window(), days));
    // Closed by Esc, the keys are on the row the click chose.
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Escape));
    TestDriver::processEvents();
    EXPECT_EQ(nav()->topViewController(), settings);
    EXPECT_TRUE(settings->tableView()->hasFocus());
    EXPECT_EQ(settings->tableView()->keyboardRow(), platform::IndexPath(0, 1));
}

// From the timetable's gear to a picked reminder time, by mouse and
// keyboard; the server's switch then turns the reminders off and on.
TEST_F(TimetableTest, SettingsPickTheTimeAndFollowTheServerSwitch)
{
    ASSERT_TRUE(loginDemoStudent());
    CurriculumViewController* grid = openTimetable();
    ASSERT_TRUE(waitForFetch(grid));
    CurriculumSettingViewController* settings = openSettingsByTheGear(*this);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->title(), "课程设置");
    ASSERT_EQ(rows(settings), 2);
    platform::TableViewCell* timeRow = settings->tableView()->cellForRowAtIndexPath({0, 1});
    EXPECT_EQ(timeRow->detailTextLabel()->text(), "前一天 21:00");
    // A screen reader hears the time with its title, and the new one once picked.
    auto heard = [&] { return QAccessible::queryAccessibleInterface(timeRow)->text(QAccessible::Name); };
    EXPECT_EQ(heard(), "提醒时间, 前一天 21:00");
    // The server's switch (on) has scheduled the defaults: 21:00.
    ASSERT_TRUE(testsupport::waitUntil([] { return !classReminders().isEmpty(); }));
    EXPECT_EQ(classReminders().first().fireDate.time(), QTime(21, 0));

    ASSERT_TRUE(TestDriver::tap(timeRow));
    auto* picker = TestDriver::find<platform::ActionSheetPicker>(window());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->selectedTitles(), (QStringList{"前一天", "21 时", "00 分"}));
    ASSERT_EQ(picker->column(1)->count(), 24);
    EXPECT_EQ(picker->column(2)->item(59)->text(), "59 分");
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Down));   // 每天
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Tab));
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Home));
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Down));
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Tab));
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Down));
    ASSERT_TRUE(TestDriver::render(window(), shot("settings-picker")));
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Return));
    EXPECT_EQ(timeRow->detailTextLabel()->text(), "每天 07:30");
    EXPECT_EQ(heard(), "提醒时间, 每天 07:30");
    ASSERT_TRUE(idle(settings));
    EXPECT_EQ(CurriculumDataManager::curriculumUserPickedInfo(),
              (QVariantMap{{"isCurrentDate", true}, {"kHourKey", "07"}, {"kMinuteKey", "30"}}));
    ASSERT_FALSE(classReminders().isEmpty());
    for (const platform::LocalNotification& n : classReminders())
        EXPECT_EQ(n.fireDate.time(), QTime(7, 30));

    // Off: the time row goes before the server answers; once it has, the
    // reminders are cancelled. On again brings both back.
    standin::ScriptedReply slow;
    slow.kind = standin::ScriptedReply::Kind::Delay;
    slow.delayMs = 300;
    m_servers.scriptNextReplies(kSetSwitchNotify, {slow});
    ASSERT_TRUE(TestDriver::tap(settings->switchControl()));
    EXPECT_EQ(rows(settings), 1);
    EXPECT_FALSE(classReminders().isEmpty());
    ASSERT_TRUE(idle(settings));
    ASSERT_TRUE(testsupport::waitUntil([] { return classReminders().isEmpty(); }));
    EXPECT_FALSE(CurriculumDataManager::switchControlOn());
    EXPECT_TRUE(toastTexts().contains("设置成功"));

    testsupport::advanceClock(2.0);   // the toast goes
    ASSERT_TRUE(TestDriver::tap(settings->switchControl()));
    EXPECT_EQ(rows(settings), 2);
    ASSERT_TRUE(idle(settings));
    ASSERT_TRUE(testsupport::waitUntil([] { return !classReminders().isEmpty(); }));
    const QList<standin::RecordedRequest> sent = requestsTo(kSetSwitchNotify);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].query.queryItemValue("IsClose"), "true");
    EXPECT_EQ(sent[1].query.queryItemValue("IsClose"), "false");
}

// The second student's switch is off on the server: one row, and the
// device's switch follows.
TEST_F(TimetableTest, SettingsServerSwitchOffLeavesOneRow)
{
    ASSERT_TRUE(loginSecondStudent());
    auto* settings = new CurriculumSettingViewController;
    nav()->pushViewController(settings, false);
    TestDriver::processEvents();
    ASSERT_TRUE(idle(settings));
    EXPECT_EQ(rows(settings), 1);
    EXPECT_FALSE(settings->switchControl()->isOn());
    ASSERT_TRUE(testsupport::waitUntil([] { return !CurriculumDataManager::switchControlOn(); }));
    EXPECT_EQ(settings->switchControl()->accessibleName(), "上课提醒");
    EXPECT_EQ(CurriculumSettingViewController::timeEntryWithNum(3, "时"), (QStringList{"00 时", "01 时", "02 时"}));
}

// The switch turned off here is confirmed only after its student has been
// signed out and the next one has logged in: the next student sees nothing,
// and this machine keeps the first student's switch as the server now holds
// it, so that student's next login here brings no reminders back.
TEST_F(TimetableTest, ASwitchConfirmedLateIsKeptForItsStudent)
{
    ASSERT_TRUE(loginDemoStudent());
    const QString first = UserInfoManager::sharedInstance().currentUserId();
    CurriculumViewController* grid = openTimetable();
    ASSERT_TRUE(waitForFetch(grid));
    CurriculumSettingViewController* settings = openSettingsByTheGear(*this);
    ASSERT_TRUE(settings);
    ASSERT_TRUE(settings->switchControl()->isOn());
    ASSERT_TRUE(CurriculumDataManager::switchControlOn());

    standin::ScriptedReply slow;
    slow.kind = standin::ScriptedReply::Kind::Delay;
    slow.delayMs = 400;
    m_servers.scriptNextReplies(kSetSwitchNotify, {slow});
    ASSERT_TRUE(TestDriver::tap(settings->switchControl()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return requestCount(kSetSwitchNotify) > 0; }, 8000));
    UserLogout::logout();
    ASSERT_TRUE(loginSecondStudent());
    const QString second = UserInfoManager::sharedInstance().currentUserId();
    ASSERT_NE(second, first);
    ASSERT_TRUE(idle(settings));
    ASSERT_TRUE(testsupport::waitUntil(
        [] { return platform::RequestManager::sharedManager().requestsInFlight() == 0; }, 8000));
    testsupport::processEventsFor(100);

    EXPECT_EQ(hudTexts(), QStringList()) << "the next student saw the first one's answer";
    EXPECT_EQ(UserInfoManager::sharedInstance().currentUserId(), second);
    const auto& defaults = platform::UserDefaults::standardUserDefaults();
    EXPECT_TRUE(defaults.hasStoredObjectForKey(first + "_kCurriculumUserPickedSwitchOnKey"));
    EXPECT_FALSE(defaults.objectForKey(first + "_kCurriculumUserPickedSwitchOnKey").toBool())
        << "the first student's switch is not the one the server holds";
    EXPECT_FALSE(defaults.hasStoredObjectForKey(second + "_kCurriculumUserPickedSwitchOnKey"));
}
