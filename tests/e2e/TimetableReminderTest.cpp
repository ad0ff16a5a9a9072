#include "account/SettingsViewController.h"
#include "core/AppDelegate.h"
#include "core/GVGlobalConfig.h"
#include "core/KXAPIManager.h"
#include "core/UserInfoManager.h"
#include "core/UserLogout.h"
#include "platform/services/PushClient.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/foundation/Clock.h"
#include "platform/services/LocalNotificationCenter.h"
#include "platform/ui/kernel/Application.h"
#include "tests/support/NotificationRecorder.h"
#include "tests/support/TestSupport.h"
#include "platform/ui/navigation/NavigationController.h"
#include "tests/e2e/AppFixture.h"
#include "timetable/CurriculumViewController.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

// A class reminder opens the timetable over the tab shell while a student is
// logged in: from the launch options and when it arrives while the app is in
// the background.
TEST(TimetableReminder, OpensTheTimetableOverTheShell)
{
    const QVariantMap reminder{{"UILocalNotificationPageKey", "CurriculumViewController"}};
    AppFixture f;
    ASSERT_TRUE(f.loginThroughApi());
    f.launch({{"UIApplicationLaunchOptionsLocalNotificationKey", reminder}});
    f.advance(4.0);
    ASSERT_EQ(f.rootScreenClass(), "MainViewController");
    f.advance(1.0);
    const QList<platform::ViewController*> stack = f.rootNavigation()->viewControllers();
    ASSERT_EQ(stack.size(), 2);
    EXPECT_EQ(stack.at(0)->className(), "MainViewController");
    EXPECT_TRUE(qobject_cast<CurriculumViewController*>(stack.at(1)));

    // Back to the shell; the next reminder, tapped while in the background.
    f.rootNavigation()->popToRootViewControllerAnimated(false);
    f.advance(1.0);
    platform::Application::sharedApplication()->simulateEnterBackground();
    f.app()->didReceiveLocalNotification(reminder);
    platform::Application::sharedApplication()->simulateEnterForeground();
    f.advance(1.0);
    EXPECT_TRUE(qobject_cast<CurriculumViewController*>(f.rootNavigation()->topViewController()));
}

namespace {

QList<platform::LocalNotification> scheduledClassReminders()
{
    QList<platform::LocalNotification> found;
    for (const platform::LocalNotification& n :
         platform::LocalNotificationCenter::sharedInstance().scheduledLocalNotifications())
        if (AppDelegate::isCurriculumReminder(n.userInfo))
            found.append(n);
    return found;
}

} // namespace

// Reminders are scheduled once the timetable has come, come back after the
// foreground's cancel-all, fire on the clock through the desktop's service,
// and a click on one while the app is in the background opens the timetable.
TEST(TimetableReminder, ScheduledRestoredFiredAndOpened)
{
    AppFixture f;
    testsupport::NotificationRecorder recorder;
    ASSERT_TRUE(f.loginThroughApi());
    f.launch();
    f.advance(4.0);
    ASSERT_EQ(f.rootScreenClass(), "MainViewController");
    auto* application = platform::Application::sharedApplication();

    ASSERT_TRUE(GVGlobalConfig::startActionWithCmdAction("ScheduleQuery", f.rootNavigation()->topViewController()));
    ASSERT_TRUE(testsupport::waitUntil([] { return !scheduledClassReminders().isEmpty(); }, 8000));
    f.rootNavigation()->popToRootViewControllerAnimated(false);
    f.advance(1.0);

    application->simulateEnterBackground();
    application->simulateEnterForeground();
    ASSERT_TRUE(testsupport::waitUntil([] { return !scheduledClassReminders().isEmpty(); }, 8000));

    QList<platform::LocalNotification> pending = scheduledClassReminders();
    std::sort(pending.begin(), pending.end(), [](const auto& a, const auto& b) { return a.fireMSecs() < b.fireMSecs(); });
    const platform::LocalNotification first = pending.first();
    EXPECT_TRUE(first.alertBody.startsWith("你明天有"));
    application->simulateEnterBackground();
    platform::Clock::setManual(first.fireMSecs() - 1000);
    f.advance(2.0);
    EXPECT_EQ(scheduledClassReminders().size(), pending.size() - 1);
    if (!recorder.isRunning())
        GTEST_SKIP() << "no session bus to show the reminder on";
    ASSERT_TRUE(testsupport::waitUntil([&] { return !recorder.shown().isEmpty(); }));
    EXPECT_EQ(recorder.shown().first().body, first.alertBody);
    testsupport::processEventsFor(50);
    recorder.click(recorder.shown().first().id);
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return qobject_cast<CurriculumViewController*>(f.rootNavigation()->topViewController()) != nullptr; }));
    application->simulateEnterForeground();
    EXPECT_EQ(f.rootNavigation()->viewControllers().size(), 2);
}

// Whichever road signs the student out, the class reminders end with the
// login, before the login screen shows. (One app per run of a test, hence a
// test per road.)
namespace {

void signOutEndsTheReminders(const std::function<void(AppFixture&)>& signOut)
{
    AppFixture f;
    ASSERT_NE(f.launchLoggedIn(), nullptr);
    ASSERT_TRUE(GVGlobalConfig::startActionWithCmdAction("ScheduleQuery", f.rootNavigation()->topViewController()));
    ASSERT_TRUE(testsupport::waitUntil([] { return !scheduledClassReminders().isEmpty(); }, 8000));
    f.rootNavigation()->popToRootViewControllerAnimated(false);
    f.advance(1.0);

    signOut(f);
    ASSERT_TRUE(testsupport::waitUntil([&] { return f.rootScreenClass() == "NewLoginViewController"; }, 8000));
    EXPECT_FALSE(UserInfoManager::sharedInstance().isUserLoginning());
    EXPECT_TRUE(scheduledClassReminders().isEmpty());
    testsupport::processEventsFor(200);
    EXPECT_TRUE(scheduledClassReminders().isEmpty());
}

} // namespace

TEST(TimetableReminder, EndWithTheSettingsSignOut)
{
    using platform::TestDriver;
    signOutEndsTheReminders([](AppFixture& f) {
        auto* settings = new SettingsViewController;
        f.rootNavigation()->pushViewController(settings, false);
        f.advance(1.0);
        ASSERT_TRUE(TestDriver::tapText(QStringLiteral("退出登录"), settings->view()));
        platform::AlertView* alert = f.window()->findChild<platform::AlertView*>();
        ASSERT_NE(alert, nullptr);
        ASSERT_TRUE(TestDriver::tapText(QStringLiteral("退出"), alert));
    });
}

TEST(TimetableReminder, EndWithTheServersForcedLogout)
{
    signOutEndsTheReminders([](AppFixture& f) {
        standin::ScriptedReply forced;
        forced.code = 100;
        forced.message = QStringLiteral("请重新登录");
        f.servers().scriptNextReplies("/ajax/AjaxSystem/GetStudentSimpleInfo", {forced});
        KXAPIManager::apiGetStudentSimpleInfoCompletionHandler({});
    });
}

TEST(TimetableReminder, EndWithALoginOnAnotherPhone)
{
    // The notice tab's check on becoming active finds the newer login (it
    // asks about the account the login screen remembers).
    signOutEndsTheReminders([](AppFixture& f) {
        UserInfoManager::setCurrentLoginedUserTelephone(standin::StandInServers::demoLoginName());
        platform::PushClient::sharedInstance().stop();
        ASSERT_TRUE(f.logInFromAnotherDevice("another-phone"));
        platform::Application::sharedApplication()->simulateResignActive();
        platform::Application::sharedApplication()->simulateBecomeActive();
    });
}

// The road of a page's cli_login and of the phone check's 退出.
TEST(TimetableReminder, EndWithTheSharedLogout)
{
    signOutEndsTheReminders([](AppFixture&) { UserLogout::logout(); });
}

// A class reminder kept by a version before reminders had owners has no
// owner: due while only the login screen shows, it reaches nobody.
TEST(TimetableReminder, OneWithoutAnOwnerReachesNobodyAtTheLoginScreen)
{
    AppFixture f;
    testsupport::NotificationRecorder recorder;
    platform::LocalNotificationCenter& center = platform::LocalNotificationCenter::sharedInstance();
    platform::LocalNotification old;
    old.fireDate = platform::Clock::currentDateTime().addSecs(60);
    old.alertBody = QStringLiteral("你明天有2门课要上哦\n点击查看具体的上课时间");
    old.soundName = platform::UILocalNotificationDefaultSoundName;
    old.userInfo = {{"UILocalNotificationPageKey", "CurriculumViewController"}};
    center.scheduleLocalNotification(old);
    center.reload();   // as stored: the record has no owner
    ASSERT_EQ(scheduledClassReminders().size(), 1);
    ASSERT_TRUE(scheduledClassReminders().first().owner.isEmpty());

    f.openLoginScreen();
    ASSERT_EQ(f.rootScreenClass(), "NewLoginViewController");
    QSignalSpy fired(&center, &platform::LocalNotificationCenter::localNotificationFired);
    f.advance(60.0);
    testsupport::processEventsFor(100);
    EXPECT_TRUE(scheduledClassReminders().isEmpty());
    EXPECT_EQ(fired.count(), 0);
    EXPECT_TRUE(recorder.shown().isEmpty());
}
