#include "tests/notices/NoticeFixture.h"

#include "app/RegisterScreens.h"
#include "core/AppDelegate.h"
#include "core/KXDataCacheManager.h"
#include "core/UserInfoManager.h"
#include "notices/ChatListCacheWriter.h"
#include "notices/ChatListCell.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/PushClient.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/testing/TestDriver.h"

#include <QFile>
#include <QJsonDocument>
#include <algorithm>

void NoticeTest::SetUp()
{
    ASSERT_TRUE(startStandIns());
    registerAppScreens();
    // Screens lie between the bars, as in the app.
    AppDelegate::installViewControllerHooks();
    // With animations off, shown screens reach their final layout without timed transitions to
    // wait for.
    platform::Animation::setEnabled(false);
    openWindow();
}

void NoticeTest::TearDown()
{
    closeWindow();
}

bool NoticeTest::loginDemoStudent()
{
    if (!WithStandIns::loginDemoStudent())
        return false;
    UserInfoManager::setCurrentLoginedUserTelephone(standin::StandInServers::demoLoginName());
    return true;
}

ChatListViewController* NoticeTest::openList()
{
    m_list = new ChatListViewController;
    showRoot(m_list);
    return m_list;
}

ChatListViewController* NoticeTest::openListAndWait()
{
    // An earlier pending write could recreate the file after the removal below and be mistaken for
    // the reply's write.
    EXPECT_TRUE(waitForCacheWrites());
    openList();
    // The cached list was read at load; the reply has been applied once the
    // cache holds the list again.
    QFile::remove(cachePath());
    EXPECT_TRUE(testsupport::waitUntil([] { return QFile::exists(cachePath()); }));
    // The file can exist while the worker is still writing it, so the wait continues until the
    // writer is idle.
    EXPECT_TRUE(waitForCacheWrites());
    // Lets the table apply the reply before callers read rows.
    platform::TestDriver::processEvents();
    return m_list;
}

void NoticeTest::scriptGroups(const QJsonArray& groups)
{
    standin::ScriptedReply reply;
    reply.kind = standin::ScriptedReply::Kind::RawBody;
    // Wraps the groups in the server's envelope of success, data and error.
    reply.body = QJsonDocument(QJsonObject{{"success", true}, {"data", groups}, {"error", ""}})
                     .toJson(QJsonDocument::Compact);
    // Only the next request to /notice/group gets this reply.
    m_servers.scriptNextReplies("/notice/group", {reply});
}

QJsonObject NoticeTest::group(const QString& fromId, const QString& name, qint64 newestTime, int unread, bool isTop,
                              const QJsonValue& icon)
{
    // For example, group("a", "教务处", 100, 2, false) carries the text "教务处的通知" and a null icon.
    return {{"from_id", fromId},
            {"from_info", QJsonObject{{"name", name}, {"icon", icon}, {"type", 10}}},
            {"text", name + QStringLiteral("的通知")},
            {"newest_time", newestTime},
            {"unread_count", unread},
            {"is_top", isTop},
            {"cli_cache", true}};
}

QVariantMap NoticeTest::pushMessage(const QString& fromId, const QVariant& newestTime, const QString& content)
{
    return {{"title", "t"},
            {"content", content},
            {"extras", QVariantMap{{"from_id", fromId}, {"newest_time", newestTime}}}};
}

void NoticeTest::deliverPoll(const QVariantList& messages)
{
    // Posted with no sender, under the push client's own notification name, so listeners cannot
    // tell it from a real poll.
    platform::NotificationCenter::defaultCenter().postNotificationName(
        platform::PushClient::NetworkDidReceiveMessagesNotification, QVariant(), {{"messages", messages}});
}

void NoticeTest::deliverPush(const QString& fromId, const QVariant& newestTime, const QString& content)
{
    deliverPoll({pushMessage(fromId, newestTime, content)});
}

void NoticeTest::deliverLogoutPush()
{
    deliverPoll({QVariantMap{{"title", ""}, {"content", "action:logout"}, {"extras", QVariantMap()}}});
}

bool NoticeTest::waitForRequests(const QString& path, int count)
{
    // The count is cumulative, so requests made before this call also count toward it.
    return testsupport::waitUntil([&] { return requestCount(path) >= count; });
}

QStringList NoticeTest::rowNames() const
{
    QStringList names;
    if (!m_list)
        return names;
    platform::TableView* table = m_list->tableView();
    // Lays out first so the visible cells match the current data.
    table->layoutIfNeeded();
    QList<platform::TableViewCell*> cells = table->visibleCells();
    // Sorts by index path rather than relying on the order of visibleCells, so names read top to
    // bottom.
    std::sort(cells.begin(), cells.end(), [table](auto* a, auto* b) {
        return table->indexPathForCell(a) < table->indexPathForCell(b);
    });
    for (platform::TableViewCell* cell : cells)
        names << static_cast<ChatListCell*>(cell)->name();
    return names;
}

ChatListCell* NoticeTest::cellNamed(const QString& name) const
{
    if (!m_list)
        return nullptr;
    m_list->tableView()->layoutIfNeeded();
    // Only visible rows are searched, so a row scrolled out of view gives nullptr.
    for (platform::TableViewCell* cell : m_list->tableView()->visibleCells())
        if (auto* row = static_cast<ChatListCell*>(cell); row->name() == name)
            return row;
    return nullptr;
}

bool NoticeTest::waitForCacheWrites()
{
    return testsupport::waitUntil([] { return ChatListCacheWriter::isIdle(); });
}

QString NoticeTest::cachePath()
{
    const auto user = UserInfoManager::sharedInstance().user();
    // With no logged-in user, an empty id is passed.
    return KXDataCacheManager::pathForUserId(user ? user->notice_uid : QString(), QStringLiteral("chatlist"));
}
