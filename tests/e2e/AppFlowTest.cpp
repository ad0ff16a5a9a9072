#include "AppFixture.h"

#include "core/GVGlobalConfig.h"
#include "core/KXDataCacheManager.h"
#include "core/MainViewController.h"
#include "core/UserInfoManager.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/PushClient.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/navigation/TabBar.h"
#include "platform/ui/navigation/TabBarItem.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using platform::TestDriver;

namespace {

MainViewController* shellOf(AppFixture& f)
{
    return qobject_cast<MainViewController*>(f.rootScreen());
}

void loginThroughScreen(AppFixture& f, const QString& account, const QString& password)
{
    const LoginScreenViews s = f.loginScreenViews();
    ASSERT_TRUE(s.found());
    ASSERT_TRUE(s.user->text().isEmpty()) << "nobody has logged in on this install";
    TestDriver::type(s.user, account);
    TestDriver::type(s.pass, password);
    ASSERT_TRUE(TestDriver::tap(s.button));
}

} // namespace

// Launch without a record, log in as the demo student, then restart: the
// launch picture, the login screen at 4.0 s, the tab shell, and the shell
// again after the restart.
TEST(AppFlow, LaunchLoginShellAndRestart)
{
    AppFixture f;
    f.launch();
    EXPECT_EQ(f.window()->rootViewController()->className(), "StartAdViewController");
    f.advance(3.9);
    EXPECT_EQ(f.rootScreenClass(), "StartAdViewController");
    f.advance(0.1);
    ASSERT_EQ(f.rootScreenClass(), "NewLoginViewController");
    ASSERT_TRUE(f.waitForPushRegistration());
    f.advance(1.0);
    TestDriver::processEvents();
    TestDriver::render(f.window(), AppFixture::shotsDir() + "/login.png");

    f.servers().clearRequests();
    loginThroughScreen(f, standin::StandInServers::demoLoginName(), standin::StandInServers::demoPassword());
    ASSERT_TRUE(testsupport::waitUntil([&] { return shellOf(f) != nullptr; }));

    // What the stand-in received: the hash, never the password; the push id.
    bool sawLogin = false;
    for (const auto& r : f.servers().requests()) {
        if (r.path != "/ajax/AjaxSystem/AppLogin")
            continue;
        sawLogin = true;
        EXPECT_EQ(r.query.queryItemValue("password"),
                  GVGlobalConfig::getSHA512String(standin::StandInServers::demoPassword()));
        EXPECT_EQ(r.query.queryItemValue("p_reg_id"), platform::PushClient::sharedInstance().registrationID());
    }
    EXPECT_TRUE(sawLogin);
    EXPECT_EQ(UserInfoManager::getCurrentLoginedUserTelephone(), standin::StandInServers::demoLoginName());

    MainViewController* shell = shellOf(f);
    const QList<platform::ViewController*> tabs = shell->viewControllers();
    ASSERT_EQ(tabs.size(), 4);
    const QStringList classes{"ChatListViewController", "KXCollectionViewController", "DiscoveryViewController",
                              "NewMeViewController"};
    const QStringList titles{"通知", "校园", "发现", "我"};
    const QList<int> tags{1, 0, 3, 2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tabs[i]->className(), classes[i]);
        EXPECT_EQ(tabs[i]->tabBarItem()->title(), titles[i]);
        EXPECT_EQ(tabs[i]->tabBarItem()->tag(), tags[i]);
    }
    EXPECT_EQ(shell->selectedIndex(), 0);
    EXPECT_EQ(shell->navigationItem()->title(), "通知");
    // The notice tab shows the me tab's scan button.
    EXPECT_EQ(shell->navigationItem()->rightBarButtonItem(),
              tabs[3]->property("rightBarButtonItem").value<QObject*>());
    f.advance(1.0);
    TestDriver::processEvents();
    TestDriver::render(f.window(), AppFixture::shotsDir() + "/tab_shell.png");

    // Once the push client has logged in with a student, the alias is the notice uid.
    const QString regId = platform::PushClient::sharedInstance().registrationID();
    f.restart();
    EXPECT_EQ(f.window()->rootViewController()->className(), "StartAdViewController");
    f.advance(4.0);
    EXPECT_EQ(f.rootScreenClass(), "MainViewController");
    EXPECT_TRUE(testsupport::waitUntil([&] { return f.servers().pushAliasOf(regId) == "20001"; }));
}

// A logout with no object: the login screen, and every conversation cache gone.
TEST(AppFlow, LogoutWithoutObjectShowsLoginAndPurgesConversations)
{
    AppFixture f;
    ASSERT_TRUE(f.loginThroughApi());
    f.launch();
    f.advance(4.0);
    ASSERT_EQ(f.rootScreenClass(), "MainViewController");

    const QDir docs(platform::documentsDirectory());
    const QStringList names{"20001_chatview_1001_data", "99999_chatview_7_data", "20001_chatlist_data"};
    for (const QString& n : names) {
        QFile file(docs.filePath(n));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    platform::NotificationCenter::defaultCenter().postNotificationName("loginStateChange");
    EXPECT_EQ(f.rootScreenClass(), "NewLoginViewController");
    EXPECT_FALSE(docs.exists(names[0]));
    EXPECT_FALSE(docs.exists(names[1]));
    EXPECT_TRUE(docs.exists(names[2]));

    // YES over a shell builds a fresh shell.
    platform::NotificationCenter::defaultCenter().postNotificationName("loginStateChange", true);
    MainViewController* first = shellOf(f);
    ASSERT_NE(first, nullptr);
    platform::NotificationCenter::defaultCenter().postNotificationName("loginStateChange", true);
    TestDriver::processEvents();
    EXPECT_NE(shellOf(f), nullptr);
    EXPECT_NE(shellOf(f), first);
}

// A logout during the launch picture shows the login screen at once, and the
// 4.0 s switch keeps that very screen.
TEST(AppFlow, LogoutDuringLaunchPictureKeepsLoginScreen)
{
    AppFixture f;
    ASSERT_TRUE(f.loginThroughApi());
    f.launch();
    f.advance(1.0);
    ASSERT_EQ(f.window()->rootViewController()->className(), "StartAdViewController");
    UserInfoManager::sharedInstance().setUserWithInfo(QVariant());
    platform::NotificationCenter::defaultCenter().postNotificationName("loginStateChange", false);
    ASSERT_EQ(f.rootScreenClass(), "NewLoginViewController");
    platform::ViewController* login = f.rootScreen();
    f.advance(3.0);
    EXPECT_EQ(f.rootScreen(), login);
}

// A launch payload opens the sender's conversation over the shell when a
// student is logged in, and is dropped otherwise.
TEST(AppFlow, LaunchPayloadOpensConversationOnlyWhenLoggedIn)
{
    const QVariantMap options{{"UIApplicationLaunchOptionsRemoteNotificationKey",
                               QVariantMap{{"from_id", "1001"}, {"from_name", "教务处"}}}};
    AppFixture f;
    f.launch(options);
    f.advance(4.0);
    ASSERT_EQ(f.rootScreenClass(), "NewLoginViewController");
    EXPECT_EQ(f.rootNavigation()->viewControllers().size(), 1);
    // Dropped for good: a later login shows the bare shell.
    ASSERT_TRUE(f.loginThroughApi());
    platform::NotificationCenter::defaultCenter().postNotificationName("loginStateChange", true);
    f.advance(1.0);
    EXPECT_EQ(f.rootNavigation()->viewControllers().size(), 1);

    f.restart(options);
    f.advance(4.0);
    ASSERT_EQ(f.rootScreenClass(), "MainViewController");
    f.advance(1.0);
    platform::ViewController* top = f.rootNavigation()->topViewController();
    ASSERT_EQ(top->className(), "QMDemoParloMessageTableViewController");
    EXPECT_EQ(top->title(), "教务处");
    EXPECT_EQ(top->property("fromId").toString(), "1001");
}

// A notice posted for the student reaches the push client as a custom message.
TEST(AppFlow, PostedNoticeArrivesAsPushMessage)
{
    AppFixture f;
    ASSERT_TRUE(f.loginThroughApi());
    f.launch();
    ASSERT_TRUE(f.waitForPushRegistration());
    const QString regId = platform::PushClient::sharedInstance().registrationID();
    ASSERT_TRUE(testsupport::waitUntil([&] { return f.servers().pushAliasOf(regId) == "20001"; }));

    QList<QVariantMap> received;
    QObject owner;
    platform::NotificationCenter::defaultCenter().addObserver(
        &owner, platform::PushClient::NetworkDidReceiveMessagesNotification, [&](const platform::Notification& n) {
            for (const QVariant& message : n.userInfo.value("messages").toList())
                received.append(message.toMap());
        });
    // The student's alias is reached; an unknown student is refused.
    EXPECT_EQ(f.servers().postNoticeForStudent(standin::StandInServers::demoLoginName(), "1002", "明天停课"), 1);
    EXPECT_EQ(f.servers().postNoticeForStudent("nobody", "1002", "x"), -1);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received.first().value("content").toString(), "明天停课");
    EXPECT_EQ(received.first().value("title").toString(), "计算机学院");
    const QVariantMap extras = received.first().value("extras").toMap();
    EXPECT_EQ(extras.value("from_id").toString(), "1002");
    EXPECT_GT(extras.value("newest_time").toLongLong(), 140000000000LL);

    // The server keeps the badge the client sets; a logout clears the alias.
    platform::PushClient::sharedInstance().setBadge(3);
    EXPECT_TRUE(testsupport::waitUntil([&] { return f.servers().pushBadgeOf(regId) == 3; }));
    platform::PushClient::sharedInstance().setTagsAlias({}, QString());
    EXPECT_TRUE(testsupport::waitUntil([&] { return f.servers().pushAliasOf(regId).isEmpty(); }));
}

// Each tab sets the shared bar: its title, the campus title view, the right
// button of the notice and discovery tabs; leaving a tab clears what it set.
TEST(AppFlow, TabSwitchesSetTheSharedBar)
{
    AppFixture f;
    ASSERT_TRUE(f.loginThroughApi());
    f.launch();
    f.advance(4.0);
    MainViewController* shell = shellOf(f);
    ASSERT_NE(shell, nullptr);
    QWidget* bar = shell->tabBar();
    ASSERT_NE(bar, nullptr);
    platform::NavigationItem* item = shell->navigationItem();
    const QList<platform::ViewController*> tabs = shell->viewControllers();
    ASSERT_EQ(tabs.size(), 4);
    QObject* scanButton = tabs[3]->property("rightBarButtonItem").value<QObject*>();
    QObject* addButton = tabs[2]->property("rightBarButtonItem").value<QObject*>();
    QObject* schoolName = tabs[1]->property("titleLabel").value<QObject*>();
    ASSERT_TRUE(scanButton && addButton && schoolName);

    const auto tapTab = [&](int index) {
        const QPoint p = bar->mapTo(f.window(), QPoint(bar->width() * (2 * index + 1) / 8, bar->height() / 2));
        EXPECT_TRUE(TestDriver::tapAt(f.window(), p));
        TestDriver::processEvents();
        EXPECT_EQ(shell->selectedIndex(), index);
    };
    struct Step {
        int index;
        QString title;
        QObject* titleView;
        QObject* right;
    };
    const Step steps[] = {{1, "校园", schoolName, nullptr},
                          {0, "通知", nullptr, scanButton},
                          {3, "我", nullptr, nullptr},
                          {2, "发现", nullptr, addButton},
                          {1, "校园", schoolName, nullptr},
                          {3, "我", nullptr, nullptr}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.title.toStdString());
        tapTab(s.index);
        // The discovery tab's first-use guide covers the window until closed.
        if (QWidget* guide = TestDriver::findByName("DiscoveryTipView")) {
            EXPECT_TRUE(TestDriver::pressKey(Qt::Key_Escape));
            TestDriver::processEvents();
            EXPECT_FALSE(TestDriver::findByName("DiscoveryTipView")) << guide;
        }
        EXPECT_EQ(item->title(), s.title);
        EXPECT_EQ(item->titleView(), s.titleView);
        EXPECT_EQ(item->rightBarButtonItem(), s.right);
    }
}

// The push alias is the logged-in student's notice uid in lower case; with
// nobody logged in the push client's login sets no alias.
TEST(AppFlow, PushLoginSetsLowerCaseAliasOnlyWhenLoggedIn)
{
    AppFixture f;
    ASSERT_TRUE(f.loginThroughApi());
    f.launch();
    ASSERT_TRUE(f.waitForPushRegistration());
    const QString regId = platform::PushClient::sharedInstance().registrationID();
    ASSERT_TRUE(testsupport::waitUntil([&] { return f.servers().pushAliasOf(regId) == "20001"; }));

    UserInfoManager::sharedInstance().setUserWithInfo(
        QVariantMap{{"uid", "u1"}, {"notice_token", "t"}, {"notice_uid", "AbC20001"}});
    auto& center = platform::NotificationCenter::defaultCenter();
    center.postNotificationName(platform::PushClient::NetworkDidLoginNotification);
    EXPECT_TRUE(testsupport::waitUntil([&] { return f.servers().pushAliasOf(regId) == "abc20001"; }));

    UserInfoManager::sharedInstance().setUserWithInfo(QVariant());
    center.postNotificationName(platform::PushClient::NetworkDidLoginNotification);
    testsupport::processEventsFor(300);
    EXPECT_EQ(f.servers().pushAliasOf(regId), "abc20001");
}
