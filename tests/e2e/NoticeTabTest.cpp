#include "AppFixture.h"

#include "core/KXDataCacheManager.h"
#include "core/MainViewController.h"
#include "core/UserInfoManager.h"
#include "notices/ChatListCacheWriter.h"
#include "notices/ChatListCell.h"
#include "notices/ChatListViewController.h"
#include "notices/NoticeTexts.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Values.h"
#include "platform/net/RequestManager.h"
#include "platform/services/LocalNotificationCenter.h"
#include "platform/services/PushClient.h"
#include "platform/services/SystemSound.h"
#include "platform/ui/kernel/Application.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/TabBarItem.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/support/TestSupport.h"

#include <QAccessible>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>
#include <algorithm>
#include <gtest/gtest.h>

using platform::TestDriver;

namespace {

const QStringList kFixtureRows{"教务处", "计算机学院", "学生会", "系统消息", "图书馆"};

ChatListViewController* noticeTab(AppFixture& f)
{
    auto* shell = qobject_cast<MainViewController*>(f.rootScreen());
    return shell ? qobject_cast<ChatListViewController*>(shell->noticeVC()) : nullptr;
}

QStringList rowNames(ChatListViewController* list)
{
    QStringList names;
    if (!list)
        return names;
    platform::TableView* table = list->tableView();
    table->layoutIfNeeded();
    QList<platform::TableViewCell*> cells = table->visibleCells();
    std::sort(cells.begin(), cells.end(),
              [table](auto* a, auto* b) { return table->indexPathForCell(a) < table->indexPathForCell(b); });
    for (platform::TableViewCell* cell : cells)
        names << static_cast<ChatListCell*>(cell)->name();
    return names;
}

QStringList cachedNames()
{
    QStringList names;
    for (const QVariant& g : KXDataCacheManager::dataCacheWithCurrentUserChatList().toList())
        names << g.toMap().value("from_info").toMap().value("name").toString();
    return names;
}

// The demo's README command, as curl sends it.
int postNoticeAsTheReadmeDoes(AppFixture& f, const QString& fromId, const QString& text,
                              QUrlQuery form = QUrlQuery())
{
    form.addQueryItem("student", standin::StandInServers::demoLoginName());
    form.addQueryItem("from_id", fromId);
    form.addQueryItem("text", text);
    QNetworkRequest request(QUrl(f.servers().noticeBaseUrl() + "/push/debug/post-notice"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    QNetworkAccessManager network;
    QNetworkReply* reply = network.post(request, form.toString(QUrl::FullyEncoded).toUtf8());
    testsupport::waitUntil([reply] { return reply->isFinished(); });
    const auto parsed = platform::parseJson(reply->readAll());
    reply->deleteLater();
    return parsed ? parsed->toMap().value("data").toMap().value("delivered", -1).toInt() : -1;
}

standin::ScriptedReply slowGroups()
{
    standin::ScriptedReply slow;
    slow.kind = standin::ScriptedReply::Kind::Delay;
    slow.delayMs = 600;
    return slow;
}

bool waitForAlias(AppFixture& f)
{
    if (!f.waitForPushRegistration())
        return false;
    const QString registration = platform::PushClient::sharedInstance().registrationID();
    return testsupport::waitUntil([&] { return f.servers().pushAliasOf(registration) == "20001"; });
}

} // namespace

// A student logs in by typing: the tab shows last run's cached groups, then
// the server's. A notice posted with the README's command moves its group
// right below the pinned one, counts it, shows it, saves the list and puts
// the unread sum on all three badges; the sound rings and open conversations
// hear of it. After a restart the cache shows the same list at once.
TEST(NoticeTab, NoticesArriveByPushAndSurviveARestart)
{
    AppFixture f;
    const QVariantList cached{QVariantMap{{"from_id", "1004"},
                                          {"from_info", QVariantMap{{"name", QStringLiteral("系统消息")}}},
                                          {"text", QStringLiteral("上次的通知")},
                                          {"newest_time", 1764640800000LL},
                                          {"unread_count", 2},
                                          {"is_top", false},
                                          {"cli_cache", false}}};
    KXDataCacheManager::saveCacheWithData(cached, "20001", "chatlist");
    int posted = 0;
    QObject observer;
    platform::NotificationCenter::defaultCenter().addObserver(
        &observer, kChatViewNetworkDidReceiveMessageNotification, [&](const platform::Notification&) { ++posted; });

    f.launch();
    f.advance(4.0);
    ASSERT_EQ(f.rootScreenClass(), "NewLoginViewController");
    f.servers().scriptNextReplies("/notice/group", {slowGroups()});
    ASSERT_TRUE(f.logInByTyping());
    ChatListViewController* list = noticeTab(f);
    ASSERT_TRUE(list);
    EXPECT_EQ(rowNames(list), QStringList{"系统消息"});
    EXPECT_EQ(list->tabBarItem()->badgeValue(), "2");
    ASSERT_TRUE(testsupport::waitUntil([&] { return rowNames(list) == kFixtureRows; }));
    EXPECT_EQ(list->tabBarItem()->badgeValue(), "138");

    // The push alias follows the login made on the login screen.
    ASSERT_TRUE(waitForAlias(f));
    ASSERT_EQ(postNoticeAsTheReadmeDoes(f, "1003", QStringLiteral("明天下午三点开会")), 1);
    const QStringList moved{"教务处", "学生会", "计算机学院", "系统消息", "图书馆"};
    ASSERT_TRUE(testsupport::waitUntil([&] { return rowNames(list) == moved; }));
    const QVariantMap group = list->dataSource()->recordAt(1);
    EXPECT_EQ(group.value("unread_count").toLongLong(), 121);
    EXPECT_EQ(group.value("text").toString(), QStringLiteral("明天下午三点开会"));
    EXPECT_TRUE(testsupport::waitUntil([&] { return cachedNames() == moved; })) << "saved by the cache writer";
    EXPECT_EQ(list->tabBarItem()->badgeValue(), "139");
    EXPECT_EQ(platform::LocalNotificationCenter::sharedInstance().applicationIconBadgeNumber(), 139);
    EXPECT_EQ(platform::PushClient::sharedInstance().badge(), 139);
    const QString registration = platform::PushClient::sharedInstance().registrationID();
    EXPECT_TRUE(testsupport::waitUntil([&] { return f.servers().pushBadgeOf(registration) == 139; }));
    EXPECT_EQ(platform::SystemSound::shared().requestCount(kNewNoticeSoundId), 1);
    EXPECT_EQ(posted, 1);


    // The tab as the student sees it: the pinned 教务处 on grey, the badges.
    TestDriver::processEvents();
    const QString shot = QDir(AppFixture::shotsDir()).filePath("notice_tab.png");
    EXPECT_TRUE(TestDriver::render(f.window(), shot));

    f.servers().scriptNextReplies("/notice/group", {slowGroups()});
    f.restart();
    f.advance(4.0);
    ChatListViewController* again = noticeTab(f);
    ASSERT_TRUE(again);
    EXPECT_EQ(rowNames(again), moved);
    EXPECT_EQ(again->tabBarItem()->badgeValue(), "139");
    ASSERT_TRUE(waitForAlias(f));
    const auto answered = [] {
        return platform::RequestManager::sharedManager().requestsInFlight() == 0 && ChatListCacheWriter::isIdle();
    };
    ASSERT_TRUE(testsupport::waitUntil(answered));   // the slow fetch of the start

    // A new office comes in right below the pinned one, and a pull brings
    // the server's order, which is the same.
    QUrlQuery office;
    office.addQueryItem("from_name", QStringLiteral("保卫处"));
    ASSERT_EQ(postNoticeAsTheReadmeDoes(f, "1099", QStringLiteral("失物招领"), office), 1);
    const QStringList withOffice{"教务处", "保卫处", "学生会", "计算机学院", "系统消息", "图书馆"};
    ASSERT_TRUE(testsupport::waitUntil([&] { return rowNames(again) == withOffice; }))
        << rowNames(again).join(' ').toStdString();
    const int fetches = f.servers().requests().size();
    const QPoint top = again->tableView()->mapTo(f.window(), QPoint(180, 40));
    ASSERT_TRUE(TestDriver::swipe(f.window(), top, top + QPoint(0, 300), 12));
    ASSERT_TRUE(testsupport::waitUntil([&] {
        const auto seen = f.servers().requests();
        return std::any_of(seen.begin() + fetches, seen.end(), [](const auto& r) { return r.path == "/notice/group"; });
    }));
    ASSERT_TRUE(testsupport::waitUntil(answered));
    EXPECT_EQ(rowNames(again), withOffice);
    EXPECT_EQ(cachedNames(), withOffice);
}

// Logging in as the same student on another phone ends this app's session:
// the server pushes "action:logout", the check confirms it, and the login
// screen shows with the alert.
TEST(NoticeTab, LoginOnAnotherPhoneEndsThisSessionWithAnAlert)
{
    AppFixture f;
    f.launch();
    f.advance(4.0);
    ASSERT_TRUE(f.logInByTyping());
    ASSERT_TRUE(waitForAlias(f));
    const QString registration = platform::PushClient::sharedInstance().registrationID();

    ASSERT_TRUE(f.logInFromAnotherDevice("another-phone"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return f.rootScreenClass() == "NewLoginViewController"; }));
    EXPECT_FALSE(UserInfoManager::sharedInstance().isUserLoginning());
    EXPECT_TRUE(testsupport::waitUntil([&] { return f.servers().pushAliasOf(registration).isEmpty(); }));
    ASSERT_TRUE(TestDriver::findByText(kKickedOutAlertTitle, f.window()));
    // The text is the alert's title, with no message under it.
    auto* alert = f.window()->findChild<platform::AlertView*>();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), kKickedOutAlertTitle);
    EXPECT_EQ(alert->message(), "");
    EXPECT_TRUE(TestDriver::render(f.window(), QDir(AppFixture::shotsDir()).filePath("kicked_out.png")));
    ASSERT_TRUE(TestDriver::tapText(QStringLiteral("确定"), f.window()));
    TestDriver::processEvents();
    EXPECT_EQ(TestDriver::findByText(kKickedOutAlertTitle, f.window()), nullptr);
    EXPECT_EQ(f.rootScreenClass(), "NewLoginViewController");
}

// Coming back to the app runs the same check without an alert.
TEST(NoticeTab, BecomingActiveEndsAReplacedSessionSilently)
{
    AppFixture f;
    f.launch();
    f.advance(4.0);
    ASSERT_TRUE(f.logInByTyping());
    ASSERT_TRUE(waitForAlias(f));
    // This phone is off line for pushes meanwhile.
    platform::PushClient::sharedInstance().stop();
    ASSERT_TRUE(f.logInFromAnotherDevice("another-phone"));
    testsupport::processEventsFor(200);
    ASSERT_EQ(f.rootScreenClass(), "MainViewController");

    platform::Application::sharedApplication()->simulateResignActive();
    platform::Application::sharedApplication()->simulateBecomeActive();
    ASSERT_TRUE(testsupport::waitUntil([&] { return f.rootScreenClass() == "NewLoginViewController"; }));
    EXPECT_FALSE(UserInfoManager::sharedInstance().isUserLoginning());
    testsupport::processEventsFor(100);
    EXPECT_EQ(TestDriver::findByText(kKickedOutAlertTitle, f.window()), nullptr);
}

// A screen reader hears the 通知 tab's new count whenever it changes: after
// a conversation opened by a click is read (as the tab shows again), and as
// a pushed notice arrives.
TEST(NoticeTab, TheTabsNewUnreadCountIsHeard)
{
    // The names a screen reader is told of the tabs as they change.
    testsupport::ScreenReaderLog heard([](QAccessibleEvent* event) {
        QAccessibleInterface* iface = event->accessibleInterface();
        return event->type() == QAccessible::NameChanged && iface && iface->role() == QAccessible::PageTab
                   ? iface->text(QAccessible::Name)
                   : QString();
    });
    AppFixture f;
    ASSERT_TRUE(f.loginThroughApi());
    f.launch();
    f.advance(4.0);
    ChatListViewController* list = noticeTab(f);
    ASSERT_TRUE(list);
    ASSERT_TRUE(testsupport::waitUntil([&] { return rowNames(list) == kFixtureRows; }));
    ASSERT_EQ(list->tabBarItem()->badgeValue(), "138");
    auto toldOf = [](const QString& count) { return QStringLiteral("通知, %1条未读").arg(count); };
    heard.lines.clear();

    ASSERT_TRUE(TestDriver::tapText(QStringLiteral("计算机学院"), f.window()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return list->tabBarItem()->badgeValue() != "138"; }));
    const QString afterReading = list->tabBarItem()->badgeValue();
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Escape, Qt::NoModifier, f.window()));
    f.advance(1.0);
    ASSERT_EQ(f.rootNavigation()->topViewController(), f.rootScreen());
    TestDriver::processEvents();
    EXPECT_EQ(heard.lines, QStringList{toldOf(afterReading)});

    heard.lines.clear();
    ASSERT_TRUE(waitForAlias(f));
    ASSERT_EQ(postNoticeAsTheReadmeDoes(f, "1003", QStringLiteral("明天下午三点开会")), 1);
    const QString afterPush = QString::number(afterReading.toInt() + 1);
    ASSERT_TRUE(testsupport::waitUntil([&] { return list->tabBarItem()->badgeValue() == afterPush; }));
    EXPECT_EQ(heard.lines, QStringList{toldOf(afterPush)});
}
