#include "tests/notices/NoticeFixture.h"

#include "core/GVGlobalConfig.h"
#include "core/KXDataCacheManager.h"
#include "core/UserInfoManager.h"
#include "notices/ChatListCell.h"
#include "notices/KXSearchViewController.h"
#include "notices/NoticeTexts.h"
#include "notices/NoticeTimeText.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/LocalNotificationCenter.h"
#include "platform/services/PushClient.h"
#include "platform/services/SystemSound.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Application.h"
#include "platform/ui/kernel/Layer.h"
#include "platform/ui/kernel/SystemColors.h"
#include "platform/ui/navigation/TabBarItem.h"
#include "platform/ui/scrolling/RefreshHeader.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/testing/TestDriver.h"

#include <QAccessible>
#include <QDateTime>
#include <QFile>

using platform::TestDriver;

namespace {

const QString kNetworkText = QStringLiteral("当前网络不可用，请检查您的网络设置");

standin::ScriptedReply scripted(standin::ScriptedReply::Kind kind, int code = 0, const QString& message = {})
{
    standin::ScriptedReply r;
    r.kind = kind;
    r.code = code;
    r.message = message;
    return r;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class ChatListScreen : public NoticeTest {
protected:
    QPoint centreOf(QWidget* view) const { return view->mapTo(window(), view->rect().center()); }

    // Pulls the list down far enough and lets go, as a student refreshes.
    void pullToRefresh()
    {
        platform::TableView* table = m_list->tableView();
        const QPoint top = table->mapTo(window(), QPoint(table->width() / 2, 80));
        ASSERT_TRUE(TestDriver::swipe(window(), top, top + QPoint(0, 300), 12));
        TestDriver::processEvents();
    }

    // Swipes the row to the left and gives back the button it shows.
    platform::Button* swipeRow(const QString& name)
    {
        ChatListCell* row = cellNamed(name);
        if (!row)
            return nullptr;
        const QPoint centre = centreOf(row);
        TestDriver::swipe(window(), centre + QPoint(150, 0), centre - QPoint(50, 0));
        TestDriver::processEvents();
        return m_list->tableView()->swipeActionButton();
    }

    bool loggedOut() const { return !UserInfoManager::sharedInstance().isUserLoginning(); }
};

// The swipe button says what a tap will do and has its colour from the row
// action; the tap sends the opposite pin state, signed, and a success brings
// the new order with a fetch. A refusal or a lost connection leaves the pin.
TEST_F(ChatListScreen, SwipeTogglesThePinOnTheServer)
{
    // On the test clock: a toast stays over the rows until the clock moves on.
    platform::Clock::setManual(QDateTime::currentMSecsSinceEpoch());
    ASSERT_TRUE(loginDemoStudent());
    openListAndWait();
    ASSERT_EQ(rowNames(), (QStringList{"教务处", "计算机学院", "学生会", "系统消息", "图书馆"}));
    EXPECT_EQ(cellNamed("教务处")->backgroundColor(), platform::SystemColors::groupTableViewBackgroundColor());
    EXPECT_EQ(cellNamed("学生会")->backgroundColor(), QColor(Qt::white));

    struct Case {
        QString row;
        QString title;
        QColor colour;
        QString isTop;
        QStringList after;
    };
    // The server's order: pinned first, each part newest first.
    const Case cases[] = {
        {"学生会", "置顶", GVGlobalConfig::colorWithHexString("#ffb459"), "1",
         {"学生会", "教务处", "计算机学院", "系统消息", "图书馆"}},
        {"教务处", "取消置顶", platform::SystemColors::lightGrayColor(), "0",
         {"学生会", "计算机学院", "系统消息", "图书馆", "教务处"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row.toStdString());
        platform::Button* button = swipeRow(c.row);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->title(), c.title);
        EXPECT_EQ(platform::Layer::backgroundColor(button), c.colour);
        const int pins = requestCount("/notice/group2top");
        const int fetches = requestCount("/notice/group");
        ASSERT_TRUE(TestDriver::tap(button));
        ASSERT_TRUE(waitForRequests("/notice/group2top", pins + 1));
        // The list's own refresh can be recorded after the pin.
        const auto pin = requestsTo("/notice/group2top").last();
        EXPECT_EQ(pin.query.queryItemValue("is_top"), c.isTop);
        EXPECT_TRUE(pin.signatureAccepted) << pin.rejection.toStdString();
        ASSERT_TRUE(waitForRequests("/notice/group", fetches + 1));
        ASSERT_TRUE(testsupport::waitUntil([&] { return rowNames() == c.after; }));
        EXPECT_EQ(cellNamed(c.row)->isTop(), c.isTop == "1");
        EXPECT_EQ(cellNamed(c.row)->backgroundColor(), c.isTop == "1"
                      ? platform::SystemColors::groupTableViewBackgroundColor() : QColor(Qt::white));
    }

    // Refused or not sent: a toast, the same rows, no fetch.
    const QList<QPair<standin::ScriptedReply, QString>> failures{
        {scripted(standin::ScriptedReply::Kind::NoticeError, 0, QStringLiteral("分组不存在")), QStringLiteral("分组不存在")},
        {scripted(standin::ScriptedReply::Kind::HttpStatus, 500), kNetworkText}};
    for (const auto& failure : failures) {
        const standin::ScriptedReply& reply = failure.first;
        const QString& toast = failure.second;
        SCOPED_TRACE(toast.toStdString());
        m_servers.scriptNextReplies("/notice/group2top", {reply});
        const QStringList before = rowNames();
        const int pins = requestCount("/notice/group2top");
        const int fetches = requestCount("/notice/group");
        platform::Button* button = swipeRow("系统消息");
        ASSERT_TRUE(button);
        ASSERT_TRUE(TestDriver::tap(button));
        ASSERT_TRUE(waitForRequests("/notice/group2top", pins + 1));
        ASSERT_TRUE(testsupport::waitUntil([&] { return hudTexts().contains(toast); }));
        testsupport::processEventsFor(100);
        EXPECT_EQ(requestCount("/notice/group"), fetches);
        EXPECT_EQ(rowNames(), before);
        EXPECT_FALSE(cellNamed("系统消息")->isTop());
        platform::Clock::advance(2000);
        EXPECT_TRUE(hudTexts().isEmpty());
    }
    platform::Clock::reset();
}

// A group fetch that the server refuses for a bad signature or with code 100
// signs the student out; any other failure shows a toast and keeps the list.
TEST_F(ChatListScreen, RefreshFailuresLogOutOrKeepTheList)
{
    using Kind = standin::ScriptedReply::Kind;
    struct Case {
        const char* name;
        standin::ScriptedReply reply;
        bool logsOut;
        QString toast;
    };
    const Case cases[] = {
        {"sign error", scripted(Kind::NoticeError, 0, QStringLiteral("签名错误")), true, {}},
        {"code 100", scripted(Kind::CampusCode, 100, QStringLiteral("请重新登录")), true, {}},
        {"other error", scripted(Kind::NoticeError, 0, QStringLiteral("服务器繁忙")), false, QStringLiteral("服务器繁忙")},
        {"no connection", scripted(Kind::HttpStatus, 502), false, kNetworkText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(loginDemoStudent());
        openListAndWait();
        const QStringList before = rowNames();
        const QString path = cachePath();
        const QByteArray cache = fileBytes(path);
        ASSERT_EQ(before.size(), 5);
        int logouts = 0;
        QObject observer;
        platform::NotificationCenter::defaultCenter().addObserver(
            &observer, QStringLiteral("loginStateChange"), [&](const platform::Notification& n) {
                EXPECT_FALSE(n.object.toBool());
                ++logouts;
            });
        m_servers.scriptNextReplies("/notice/group", {c.reply});
        const int fetches = requestCount("/notice/group");
        pullToRefresh();
        ASSERT_TRUE(waitForRequests("/notice/group", fetches + 1));
        EXPECT_FALSE(m_list->slimeView()->isLoading()) << "the spinner ends before the reply";
        if (c.logsOut) {
            ASSERT_TRUE(testsupport::waitUntil([&] { return loggedOut(); }));
            EXPECT_EQ(logouts, 1);
        } else {
            ASSERT_TRUE(testsupport::waitUntil([&] { return hudTexts().contains(c.toast); }));
            EXPECT_FALSE(loggedOut());
            EXPECT_EQ(logouts, 0);
            EXPECT_EQ(rowNames(), before);
            // The toast stays over the window, whatever root comes next, and
            // takes the touches while it shows: the next case waits it out.
            ASSERT_TRUE(testsupport::waitUntil([&] { return hudTexts().isEmpty(); }, 5000));
        }
        ASSERT_TRUE(waitForCacheWrites());
        EXPECT_EQ(fileBytes(path), cache) << "a failed fetch never touches the cache";
    }
}

// The kick-out check logs out only on a clear verdict: a transport error, a
// refused check, the answer "success" and a missing account name do nothing.
TEST_F(ChatListScreen, KickOutCheckDoesNothingWithoutAVerdict)
{
    using Kind = standin::ScriptedReply::Kind;
    struct Case {
        const char* name;
        QList<standin::ScriptedReply> replies;
        bool remembered;
    };
    const Case cases[] = {
        {"transport error", {scripted(Kind::HttpStatus, 500)}, true},
        {"Success false", {scripted(Kind::CampusCode, 0, QStringLiteral("您的账号已在其他设备登录"))}, true},
        {"Msg success", {}, true},
        {"no remembered name", {}, false},
    };
    ASSERT_TRUE(loginDemoStudent());
    openListAndWait();
    int logouts = 0;
    QObject observer;
    platform::NotificationCenter::defaultCenter().addObserver(
        &observer, QStringLiteral("loginStateChange"), [&](const platform::Notification&) { ++logouts; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserInfoManager::setCurrentLoginedUserTelephone(c.remembered ? standin::StandInServers::demoLoginName()
                                                                     : QString());
        m_servers.scriptNextReplies("/ajax/AjaxSystem/JudgeConn", c.replies);
        const int checks = requestCount("/ajax/AjaxSystem/JudgeConn");
        deliverLogoutPush();
        if (c.remembered) {
            ASSERT_TRUE(waitForRequests("/ajax/AjaxSystem/JudgeConn", checks + 1));
        }
        testsupport::processEventsFor(200);
        EXPECT_EQ(requestCount("/ajax/AjaxSystem/JudgeConn"), checks + (c.remembered ? 1 : 0));
        EXPECT_FALSE(loggedOut());
        EXPECT_EQ(logouts, 0);
        EXPECT_EQ(TestDriver::findByText(kKickedOutAlertTitle), nullptr);
        EXPECT_EQ(rowNames().size(), 5);
    }
}

// Becoming active fetches the groups and runs the check without an alert.
TEST_F(ChatListScreen, BecomingActiveRefreshesAndChecksSilently)
{
    ASSERT_TRUE(loginDemoStudent());
    openListAndWait();
    const int fetches = requestCount("/notice/group");
    const int checks = requestCount("/ajax/AjaxSystem/JudgeConn");
    platform::Application::sharedApplication()->simulateResignActive();
    platform::Application::sharedApplication()->simulateBecomeActive();
    EXPECT_TRUE(waitForRequests("/notice/group", fetches + 1));
    EXPECT_TRUE(waitForRequests("/ajax/AjaxSystem/JudgeConn", checks + 1));
}

// A successful empty list is the list: no rows, no badges, and the cache is
// empty too, so the old senders do not come back at the next start.
TEST_F(ChatListScreen, EmptyListReplacesTheCache)
{
    ASSERT_TRUE(loginDemoStudent());
    ChatListViewController* list = openListAndWait();
    ASSERT_EQ(rowNames().size(), 5);
    ASSERT_EQ(list->tabBarItem()->badgeValue(), "138");

    scriptGroups({});
    QFile::remove(cachePath());
    pullToRefresh();
    ASSERT_TRUE(testsupport::waitUntil([] { return QFile::exists(cachePath()); }));
    ASSERT_TRUE(waitForCacheWrites());
    EXPECT_TRUE(rowNames().isEmpty());
    EXPECT_EQ(list->tabBarItem()->badgeValue(), "");
    EXPECT_EQ(platform::LocalNotificationCenter::sharedInstance().applicationIconBadgeNumber(), 0);
    EXPECT_EQ(platform::PushClient::sharedInstance().badge(), 0);
    const QVariant cached = KXDataCacheManager::dataCacheWithCurrentUserChatList();
    EXPECT_EQ(cached.typeId(), QMetaType::QVariantList);
    EXPECT_TRUE(cached.toList().isEmpty());

    // The next start shows the (empty) cache until its own fetch answers.
    standin::ScriptedReply slow = scripted(standin::ScriptedReply::Kind::Delay);
    slow.delayMs = 400;
    m_servers.scriptNextReplies("/notice/group", {slow});
    openList();
    EXPECT_TRUE(rowNames().isEmpty());
    EXPECT_TRUE(testsupport::waitUntil([&] { return rowNames().size() == 5; }));
}

// A reply that is no list leaves the list and the cache; so does a cache file
// cut short, which shows nothing until the fetched list arrives.
TEST_F(ChatListScreen, BrokenRepliesAndCacheFilesChangeNothing)
{
    ASSERT_TRUE(loginDemoStudent());
    openListAndWait();
    const QByteArray cache = fileBytes(cachePath());
    ASSERT_FALSE(cache.isEmpty());

    standin::ScriptedReply nullData = scripted(standin::ScriptedReply::Kind::RawBody);
    nullData.body = R"({"success":true,"data":null,"error":""})";
    m_servers.scriptNextReplies("/notice/group", {nullData});
    const int fetches = requestCount("/notice/group");
    pullToRefresh();
    ASSERT_TRUE(waitForRequests("/notice/group", fetches + 1));
    ASSERT_TRUE(testsupport::waitUntil([] { return hudTexts().contains(kNetworkText); }));
    EXPECT_EQ(rowNames().size(), 5);
    ASSERT_TRUE(waitForCacheWrites());
    EXPECT_EQ(fileBytes(cachePath()), cache);

    {
        QFile f(cachePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(cache.left(cache.size() / 2));
    }
    standin::ScriptedReply slow = scripted(standin::ScriptedReply::Kind::Delay);
    slow.delayMs = 400;
    m_servers.scriptNextReplies("/notice/group", {slow});
    ChatListViewController* list = openList();
    EXPECT_TRUE(rowNames().isEmpty());
    EXPECT_EQ(list->tabBarItem()->badgeValue(), "");
    EXPECT_TRUE(testsupport::waitUntil([&] { return rowNames().size() == 5; }));
    ASSERT_TRUE(testsupport::waitUntil([&] { return fileBytes(cachePath()) == cache; }))
        << "the fetched list is saved whole again";
}

// Each row shows the group: the picture when the sender has one, else the
// first-character tile; the preview, the time text and the unread badge.
TEST_F(ChatListScreen, RowsShowTheFixtureGroups)
{
    ASSERT_TRUE(loginDemoStudent());
    ChatListViewController* list = openListAndWait();
    struct Row {
        QString name;
        bool picture;
        qint64 unread;
    };
    const Row rows[] = {{"教务处", true, 5}, {"计算机学院", false, 12}, {"学生会", false, 120},
                        {"系统消息", true, 0}, {"图书馆", true, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name.toStdString());
        ChatListCell* cell = cellNamed(r.name);
        ASSERT_TRUE(cell);
        const QVariantMap group = list->dataSource()->recordAt(rowNames().indexOf(r.name));
        EXPECT_EQ(cell->tagLabel()->isHidden(), r.picture);
        if (!r.picture) {
            EXPECT_EQ(cell->tagLabel()->text(), r.name.left(1));
            EXPECT_FALSE(cell->avatarButton()->backgroundImage().isNull());
        }
        EXPECT_EQ(cell->unreadLabel()->isVisible(), r.unread > 0);
        if (r.unread > 0) {
            EXPECT_EQ(cell->unreadLabel()->text(), QString::number(r.unread));
        }
        EXPECT_EQ(cell->detailLabel()->text(), group.value("text").toString());
        EXPECT_EQ(cell->timeLabel()->text(), NoticeTimeText::textForNoticeTime(group.value("newest_time").toLongLong()));
        EXPECT_EQ(cell->height(), 70);
    }
    // The pictures arrive from the notice server.
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return !cellNamed("教务处")->avatarButton()->backgroundImage().isNull(); }));
}

// A screen reader hears what the grey and the red badge show: a pinned
// office says so, and its count is read as unread notices, not a bare number.
TEST_F(ChatListScreen, RowsReadTheirPinAndUnreadCount)
{
    ASSERT_TRUE(loginDemoStudent());
    openListAndWait();
    struct Row {
        QString name;
        bool pinned;
        QString unread;   // "" none
    };
    const Row rows[] = {{"教务处", true, "5条未读"}, {"学生会", false, "120条未读"}, {"系统消息", false, ""}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name.toStdString());
        ChatListCell* cell = cellNamed(r.name);
        ASSERT_TRUE(cell);
        ASSERT_EQ(cell->isTop(), r.pinned) << "the fixture changed";
        QAccessibleInterface* row = QAccessible::queryAccessibleInterface(cell);
        ASSERT_TRUE(row);
        const QStringList parts = row->text(QAccessible::Name).split(QStringLiteral(", "));
        EXPECT_EQ(parts.value(0), r.name);
        EXPECT_EQ(parts.contains(QStringLiteral("已置顶")), r.pinned);
        EXPECT_EQ(row->text(QAccessible::Description), r.pinned ? QStringLiteral("已置顶") : QString());
        EXPECT_EQ(parts.contains(r.unread), !r.unread.isEmpty());
        EXPECT_FALSE(parts.contains(cell->unreadLabel()->text())) << "a bare count";
        EXPECT_TRUE(parts.contains(cell->detailLabel()->text()));
    }
}

// The search opens over the tab in its own navigation controller and reads
// the tab's live list; "取消" closes it.
TEST_F(ChatListScreen, SearchButtonOpensTheSearchOnTheLiveList)
{
    ASSERT_TRUE(loginDemoStudent());
    ChatListViewController* list = openListAndWait();
    ASSERT_TRUE(TestDriver::tap(list->searchBtn()));
    // Presented over the whole stack, inside a navigation controller of its own.
    auto* searchNav = qobject_cast<platform::NavigationController*>(m_nav->presentedViewController());
    ASSERT_TRUE(searchNav);
    auto* search = qobject_cast<KXSearchViewController*>(searchNav->topViewController());
    ASSERT_TRUE(search);
    EXPECT_EQ(search->localDataSource().get(), list->dataSource().get());
    EXPECT_EQ(search->vcDelegate(), list);
    deliverPush("1003", 1900000000000LL, QStringLiteral("搜索打开时到达"));
    EXPECT_EQ(search->localDataSource()->recordAt(1).value("text").toString(), QStringLiteral("搜索打开时到达"));

    ASSERT_TRUE(TestDriver::tapText(QStringLiteral("取消")));
    TestDriver::processEvents();
    EXPECT_EQ(m_nav->presentedViewController(), nullptr);
}
