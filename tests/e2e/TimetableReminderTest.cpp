#include "core/AppDelegate.h"
#include "platform/ui/kernel/Application.h"
#include "platform/ui/navigation/NavigationController.h"
#include "tests/e2e/AppFixture.h"
#include "timetable/CurriculumViewController.h"

#include <gtest/gtest.h>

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
