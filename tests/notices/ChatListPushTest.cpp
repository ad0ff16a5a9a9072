#include "tests/notices/NoticeFixture.h"

#include "core/KXDataCacheManager.h"
#include "core/UserInfoManager.h"
#include "notices/ChatListCell.h"
#include "notices/NoticeTexts.h"
#include "notices/QMDemoParloMessageTableViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/LocalNotificationCenter.h"
#include "platform/services/PushClient.h"
#include "platform/services/SystemSound.h"
#include "platform/ui/navigation/TabBarItem.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/testing/TestDriver.h"

#include <QFile>

using platform::TestDriver;

namespace {

const qint64 kT = 1765000000000LL;   // milliseconds

QJsonArray withPinned()
{
    return {NoticeTest::group("1", "甲", kT, 3, true), NoticeTest::group("2", "乙", kT + 1, 0, true),
            NoticeTest::group("3", "丙", kT + 2, 5, false), NoticeTest::group("4", "丁", kT + 3, 1, false)};
}

QJsonArray withoutPinned()
{
    return {NoticeTest::group("3", "丙", kT + 2, 5, false), NoticeTest::group("4", "丁", kT + 3, 1, false),
            NoticeTest::group("5", "戊", kT + 4, 2, false)};
}

// What the three badges show now.
struct Badges {
    QString tab;
    int icon;
    int push;
};

Badges badgesOf(ChatListViewController* list)
{
    return {list->tabBarItem()->badgeValue(),
            platform::LocalNotificationCenter::sharedInstance().applicationIconBadgeNumber(),
            platform::PushClient::sharedInstance().badge()};
}

QStringList cachedNames()
{
    QStringList names;
    for (const QVariant& g : KXDataCacheManager::dataCacheWithCurrentUserChatList().toList())
        names << g.toMap().value("from_info").toMap().value("name").toString();
    return names;
}

} // namespace

// How one push message changes the list. Every message that is not
// "action:logout" rings and is passed on to open conversations, whatever it did.
TEST_F(NoticeTest, PushMessagesMoveCountAndSaveTheGroup)
{
    ASSERT_TRUE(loginDemoStudent());
    struct Case {
        const char* name;
        QJsonArray groups;
        QString fromId;
        bool sameTime;
        QStringList after;       // rows right after the message
        bool changed;            // the group took the message
        bool fetches;            // an unknown sender is repaired by a fetch
    };
    const Case cases[] = {
        {"pinned group goes below the other pinned ones", withPinned(), "1", false,
         {"乙", "甲", "丙", "丁"}, true, false},
        {"unpinned group goes below the pinned ones", withPinned(), "4", false,
         {"甲", "乙", "丁", "丙"}, true, false},
        {"unpinned group without pinned ones goes to the top", withoutPinned(), "5", false,
         {"戊", "丙", "丁"}, true, false},
        {"same time changes nothing", withPinned(), "4", true, {"甲", "乙", "丙", "丁"}, false, false},
        {"unknown sender fetches the groups", withPinned(), "99", false, {"甲", "乙", "丙", "丁"}, false, true},
    };
    QList<QVariantMap> posted;
    QObject observer;
    platform::NotificationCenter::defaultCenter().addObserver(
        &observer, kChatViewNetworkDidReceiveMessageNotification,
        [&](const platform::Notification& n) { posted << n.userInfo; });

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scriptGroups(c.groups);
        ChatListViewController* list = openListAndWait();
        ASSERT_TRUE(list);
        const QStringList before = rowNames();
        ASSERT_EQ(before.size(), c.groups.size());
        ChatListCell* row = nullptr;
        QJsonObject source;
        for (const QJsonValue& g : c.groups)
            if (g["from_id"].toString() == c.fromId)
                source = g.toObject();
        const qint64 newTime = c.sameTime ? source.value("newest_time").toInteger() : kT + 1000;
        qint64 sum = 0;
        for (const QJsonValue& g : c.groups)
            sum += g["unread_count"].toInt();

        QFile::remove(cachePath());
        const int rings = platform::SystemSound::shared().requestCount(1007);
        const int fetches = requestCount("/notice/group");
        posted.clear();
        deliverPush(c.fromId, newTime, QStringLiteral("新通知内容"));

        EXPECT_EQ(rowNames(), c.after);
        ASSERT_TRUE(waitForCacheWrites());
        EXPECT_EQ(platform::SystemSound::shared().requestCount(1007), rings + 1);
        ASSERT_EQ(posted.size(), 1);
        EXPECT_EQ(posted.first().value("content").toString(), QStringLiteral("新通知内容"));
        EXPECT_EQ(posted.first().value("extras").toMap().value("from_id").toString(), c.fromId);
        if (c.changed) {
            row = cellNamed(source.value("from_info")["name"].toString());
            ASSERT_TRUE(row);
            EXPECT_EQ(row->unreadCount(), source.value("unread_count").toInt() + 1);
            EXPECT_EQ(row->detailMsg(), QStringLiteral("新通知内容"));
            EXPECT_EQ(list->dataSource()->recordAt(c.after.indexOf(row->name())).value("newest_time").toLongLong(),
                      newTime);
            EXPECT_EQ(cachedNames(), c.after) << "the whole list is saved";
            ++sum;
        } else {
            EXPECT_FALSE(QFile::exists(cachePath())) << "nothing to save";
        }
        const Badges badges = badgesOf(list);
        EXPECT_EQ(badges.tab, QString::number(sum));
        EXPECT_EQ(badges.icon, sum);
        EXPECT_EQ(badges.push, sum);
        if (c.fetches) {
            EXPECT_TRUE(waitForRequests("/notice/group", fetches + 1));
        } else {
            testsupport::processEventsFor(150);
            EXPECT_EQ(requestCount("/notice/group"), fetches);
        }
    }
}

// "action:logout" asks the campus server whether the student is still
// logged in here, and is no notice: no sound, nothing passed on, no change.
TEST_F(NoticeTest, LogoutPushRunsTheCheckInsteadOfANotice)
{
    ASSERT_TRUE(loginDemoStudent());
    scriptGroups(withPinned());
    ChatListViewController* list = openListAndWait();
    int posted = 0;
    QObject observer;
    platform::NotificationCenter::defaultCenter().addObserver(
        &observer, kChatViewNetworkDidReceiveMessageNotification, [&](const platform::Notification&) { ++posted; });
    QFile::remove(cachePath());

    deliverLogoutPush();
    ASSERT_TRUE(waitForRequests("/ajax/AjaxSystem/JudgeConn", 1));
    const auto judge = requestsTo("/ajax/AjaxSystem/JudgeConn").last();
    EXPECT_EQ(judge.query.queryItemValue("account"), standin::StandInServers::demoLoginName());
    EXPECT_TRUE(judge.signatureAccepted);
    EXPECT_EQ(rowNames(), (QStringList{"甲", "乙", "丙", "丁"}));
    EXPECT_EQ(platform::SystemSound::shared().requestCount(1007), 0);
    EXPECT_EQ(posted, 0);
    ASSERT_TRUE(waitForCacheWrites());
    EXPECT_FALSE(QFile::exists(cachePath()));
    EXPECT_EQ(list->tabBarItem()->badgeValue(), "9");
}

// A conversation reports how many notices it marked read; the group keeps
// its place, its count drops (not below 0), its conversation cache counts as
// fresh, and the list is saved even when nothing was read.
TEST_F(NoticeTest, ReadCountsFromTheConversationLowerTheGroup)
{
    ASSERT_TRUE(loginDemoStudent());
    struct Case {
        QString name;
        int unread;
        qint64 read;
        qint64 left;
    };
    const Case cases[] = {{"丙", 5, 3, 2}, {"丙", 5, 7, 0}, {"丙", 5, 0, 5}, {"乙", 0, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2-%3").arg(c.name).arg(c.unread).arg(c.read).toStdString());
        scriptGroups(withPinned());
        ChatListViewController* list = openListAndWait();
        ChatListCell* row = cellNamed(c.name);
        ASSERT_TRUE(row);
        ASSERT_TRUE(TestDriver::tap(row));
        TestDriver::processEvents();
        auto* chat = qobject_cast<QMDemoParloMessageTableViewController*>(m_nav->topViewController());
        ASSERT_TRUE(chat);
        EXPECT_EQ(chat->title(), c.name);
        EXPECT_EQ(chat->dontHaveUnreadCound(), c.unread <= 0);
        EXPECT_TRUE(chat->cli_cache());
        ASSERT_EQ(chat->vcDelegate(), list);
        const QString fromId = chat->fromId();
        const QStringList order = rowNames();
        // The server holds none of the scripted groups, so the conversation's
        // page request is refused with a toast, which would take the next
        // tap: wait for it, then put it away.
        ASSERT_TRUE(testsupport::waitUntil([] {
            for (platform::ProgressHUD* hud : platform::ProgressHUD::allHUDsForView(nullptr)) {
                if (hud->detailsLabelText() == QStringLiteral("分组不存在"))
                    return true;
            }
            return false;
        }));

        QFile::remove(cachePath());
        chat->vcDelegate()->viewController(chat, fromId, c.read);
        m_nav->popViewControllerAnimated(false);
        TestDriver::processEvents();
        while (platform::ProgressHUD::hideHUDForView(nullptr, false)) {
        }

        EXPECT_EQ(rowNames(), order);
        EXPECT_EQ(cellNamed(c.name)->unreadCount(), c.left);
        const int index = order.indexOf(c.name);
        EXPECT_FALSE(list->dataSource()->recordAt(index).value("cli_cache").toBool());
        ASSERT_TRUE(waitForCacheWrites());
        EXPECT_TRUE(QFile::exists(cachePath()));
        EXPECT_FALSE(KXDataCacheManager::dataCacheWithCurrentUserChatList().toList().at(index).toMap()
                         .value("cli_cache").toBool());
        EXPECT_EQ(list->tabBarItem()->badgeValue(), QString::number(9 - c.unread + c.left));
    }

    // A sender the list does not hold is repaired by a fetch.
    const int fetches = requestCount("/notice/group");
    m_list->viewController(nullptr, "99", 1);
    EXPECT_TRUE(waitForRequests("/notice/group", fetches + 1));
}

// One poll with 10,000 messages: the event loop runs while they go in (a
// click on the search is answered before the last one is in), every one is
// passed on, and the table, badges, cache and sound follow once.
TEST_F(NoticeTest, ABigPollGoesInTogetherAndKeepsTheWindowAnswering)
{
    ASSERT_TRUE(loginDemoStudent());
    scriptGroups(withPinned());
    ChatListViewController* list = openListAndWait();
    ASSERT_TRUE(list);
    constexpr int kMessages = 10000;
    QVariantList poll;
    for (int i = 0; i < kMessages; ++i)
        poll << pushMessage(i % 2 ? "3" : "4", kT + 1000 + i, QStringLiteral("第%1条").arg(i));
    int posted = 0;
    QObject observer;
    platform::NotificationCenter::defaultCenter().addObserver(
        &observer, kChatViewNetworkDidReceiveMessageNotification, [&](const platform::Notification&) { ++posted; });
    const int rings = platform::SystemSound::shared().requestCount(1007);

    deliverPoll(poll);
    EXPECT_LT(posted, kMessages);
    ASSERT_TRUE(TestDriver::tap(list->searchBtn()));
    ASSERT_TRUE(TestDriver::waitUntil([&] { return TestDriver::findByText(QStringLiteral("取消"), window()); }));
    EXPECT_LT(posted, kMessages) << "the click waited for the whole poll";

    ASSERT_TRUE(TestDriver::waitUntil([&] { return posted == kMessages; }, 20000));
    TestDriver::processEvents();
    EXPECT_EQ(platform::SystemSound::shared().requestCount(1007), rings + 1);
    EXPECT_EQ(list->calculateUnreadCount(), 9 + kMessages);
    EXPECT_EQ(list->tabBarItem()->badgeValue(), QString::number(9 + kMessages));
    EXPECT_EQ(list->dataSource()->recordAt(2).value("text").toString(), QStringLiteral("第9999条"));
    ASSERT_TRUE(waitForCacheWrites());
    EXPECT_EQ(KXDataCacheManager::dataCacheWithCurrentUserChatList().toList().size(), 4);
}

// Counts at and beyond the 32-bit maximum, from the server, the cache and a
// push: the sum and every row stop at the maximum instead of overflowing,
// and a count beyond the server's range, which cannot be true, reads as none.
TEST_F(NoticeTest, HugeUnreadCountsSaturate)
{
    ASSERT_TRUE(loginDemoStudent());
    QJsonArray groups = withoutPinned();
    const QJsonValue counts[] = {2147483647.0, 9.2e18, QJsonValue(qint64(4611686018427387904LL))};
    for (int i = 0; i < groups.size(); ++i) {
        QJsonObject g = groups[i].toObject();
        g["unread_count"] = counts[i];
        groups[i] = g;
    }
    scriptGroups(groups);
    ChatListViewController* list = openListAndWait();
    ASSERT_TRUE(list);
    const QString max = QStringLiteral("2147483647");
    EXPECT_EQ(list->calculateUnreadCount(), 2147483647);
    EXPECT_EQ(list->tabBarItem()->badgeValue(), max);
    EXPECT_EQ(platform::LocalNotificationCenter::sharedInstance().applicationIconBadgeNumber(), 2147483647);
    EXPECT_EQ(cellNamed("丁")->unreadCount(), 0);
    EXPECT_EQ(cellNamed("戊")->unreadCount(), 0);

    // A push to a group at the maximum keeps it there.
    deliverPush("3", kT + 5000, QStringLiteral("又一条"));
    EXPECT_EQ(cellNamed("丙")->unreadCount(), 2147483647);
    EXPECT_EQ(list->tabBarItem()->badgeValue(), max);

    // The cached list is read back with the same rule at the next start.
    ASSERT_TRUE(waitForCacheWrites());
    m_servers.scriptNextReplies("/notice/group", {{standin::ScriptedReply::Kind::HttpStatus, 500}});
    list = openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->calculateUnreadCount(), 2147483647);
    EXPECT_EQ(list->tabBarItem()->badgeValue(), max);
}
