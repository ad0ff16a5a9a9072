// The notice conversation against the stand-in notice server: opening paths,
// paging, the first-page cache, read counts, crossing replies, row mapping,
// actions and pushes.
#include "tests/notices/NoticeFixture.h"

#include "core/KXAPIManager.h"
#include "core/KXDataCacheManager.h"
#include "core/UserInfoManager.h"
#include "notices/ChatListCell.h"
#include "notices/KXMessage.h"
#include "notices/NoticeTexts.h"
#include "notices/QMDemoParloMessageTableViewController.h"
#include "notices/QMDemoParloMessageTableViewControllerDelegate.h"
#include "notices/QMMessage.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Values.h"
#include "platform/ui/conversation/TextDisplayViewController.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/ViewControllerInitialisers.h"
#include "platform/ui/navigation/TabBarItem.h"
#include "platform/ui/scrolling/LoadMoreHeader.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/kernel/Animation.h"
#include "notices/KXMessageTableViewCell.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

using platform::TestDriver;

namespace {

const QString kNetworkText = QStringLiteral("当前网络不可用，请检查您的网络设置");

standin::ScriptedReply kind(standin::ScriptedReply::Kind k, int code = 0, int delayMs = 0)
{
    standin::ScriptedReply r;
    r.kind = k;
    r.code = code;
    r.delayMs = delayMs;
    return r;
}

QJsonObject textItem(const QJsonValue& id, qint64 createtime, const QJsonValue& action = QJsonValue::Null)
{
    return {{"id", id},
            {"createtime", createtime},
            {"notice", QJsonObject{{"state", 0},
                                   {"type", 1},
                                   {"from_info", QJsonObject{{"name", "教务处"}, {"icon", QJsonValue::Null}}},
                                   {"mulit_text", QJsonObject{{"text", "通知"}, {"action", action}}}}}};
}

// Records read counts as the notice tab does.
class CountingDelegate : public QObject, public QMDemoParloMessageTableViewControllerDelegate {
public:
    QList<qint64> counts;
    void viewController(platform::ViewController*, const QString&, qint64 readCound) override
    {
        counts.append(readCound);
    }
};

} // namespace

class NoticeConversation : public NoticeTest {
protected:
    void SetUp() override
    {
        NoticeTest::SetUp();
        platform::Clock::setManual(QDateTime::currentMSecsSinceEpoch());
        ASSERT_TRUE(loginDemoStudent());
    }
    void TearDown() override
    {
        NoticeTest::TearDown();
        platform::Clock::reset();
    }

    // A conversation pushed over an empty root, as the notice tab opens one.
    QMDemoParloMessageTableViewController* open(const QString& fromId, bool dontHaveUnread, bool cliCache = false)
    {
        if (!nav())
            showRoot(new platform::ViewController);
        auto* chat = QMDemoParloMessageTableViewController::createWithFromIdDontHaveUnreadCound(fromId, dontHaveUnread);
        chat->setTitle(QStringLiteral("教务处"));
        chat->setCli_cache(cliCache);
        nav()->pushViewController(chat, false);
        TestDriver::processEvents();
        return chat;
    }

    static bool waitForRows(QMDemoParloMessageTableViewController* chat, int rows)
    {
        return TestDriver::waitUntil([&] {
            return !chat->refreshing() && !chat->hasPendingListChanges() && chat->messages().size() == rows;
        });
    }

    // The row of the first article card, or -1.
    static int firstArticleRow(QMDemoParloMessageTableViewController* chat)
    {
        for (int i = 0; i < chat->messages().size(); ++i)
            if (dynamic_cast<const KXMessage*>(chat->messages().at(i).get()))
                return i;
        return -1;
    }

    // The ids of the shown rows' notices, top to bottom (withdrawn rows: "-").
    static QStringList shownIds(QMDemoParloMessageTableViewController* chat)
    {
        QStringList ids;
        for (const ConversationRecordPtr& r : chat->messages()) {
            if (auto* a = dynamic_cast<const KXMessage*>(r.get()))
                ids << platform::availableStringValue(a->dataInfo.value("id"));
            else if (auto* m = dynamic_cast<const QMMessage*>(r.get()))
                ids << platform::availableStringValue(m->dataInfo.value("id"));
            else
                ids << "-";
        }
        return ids;
    }

    static QVariantMap cache(const QString& fromId)
    {
        return KXDataCacheManager::dataCacheObjectWithCurrentUserChatVeiwFromId(fromId).toMap();
    }

    // Pulls down from the rest offset, by drag or by wheel, and lets the
    // 2.0 s delay pass.
    void pull(QMDemoParloMessageTableViewController* chat, bool byWheel)
    {
        platform::MessageTableView* table = chat->messageTableView();
        table->setContentOffset(QPointF(0, 34), false);
        TestDriver::processEvents();
        const QPoint centre = dragPoint(table);
        if (byWheel)
            TestDriver::wheelPixels(window(), centre, QPoint(0, 4));
        else
            TestDriver::swipe(window(), centre, centre + QPoint(0, 120));
        TestDriver::processEvents();
        testsupport::advanceClock(2.0);
    }

    // Beside the bubbles, which keep a press for their own taps.
    QPoint dragPoint(platform::MessageTableView* table) const
    {
        return table->mapTo(window(), QPoint(table->width() - 12, table->height() / 2));
    }

    static void postConversationPush(const QString& fromId)
    {
        platform::NotificationCenter::defaultCenter().postNotificationName(
            kChatViewNetworkDidReceiveMessageNotification, QVariant(),
            {{"title", "t"}, {"content", "x"}, {"extras", QVariantMap{{"from_id", fromId}, {"newest_time", 1}}}});
    }

    QList<int> pagesAsked(const QString& fromId) const
    {
        QList<int> pages;
        for (const standin::RecordedRequest& r : requestsTo("/notice/list"))
            if (r.query.queryItemValue("from_id") == fromId)
                pages << r.query.queryItemValue("_page_").toInt();
        return pages;
    }
};

// The road of one sender: tapped in the tab, page 1 shows at its bottom and
// the read count lowers the badges; two pulls (drag, then wheel) put pages 2
// and 3 above with the top row held, the header turns blank, and the next
// opening shows page 1 from the cache without asking.
TEST_F(NoticeConversation, SenderFromTheTabPagesBackAndComesBackFromTheCache)
{
    ChatListViewController* list = openListAndWait();
    ASSERT_EQ(list->tabBarItem()->badgeValue(), "138");
    ASSERT_TRUE(TestDriver::tap(cellNamed("教务处")));
    auto* chat = qobject_cast<QMDemoParloMessageTableViewController*>(nav()->topViewController());
    ASSERT_TRUE(chat);
    ASSERT_TRUE(waitForRows(chat, 10));
    EXPECT_EQ(shownIds(chat).first(), "9014");
    EXPECT_EQ(shownIds(chat).last(), "9023");
    platform::MessageTableView* table = chat->messageTableView();
    const QRectF last = table->rectForRowAtIndexPath(platform::IndexPath(0, 9));
    EXPECT_NEAR(last.bottom(), table->contentOffset().y() + table->height(), 1);
    EXPECT_EQ(list->tabBarItem()->badgeValue(), "133");

    for (const bool byWheel : {false, true}) {
        SCOPED_TRACE(byWheel ? "wheel" : "drag");
        const int before = int(chat->messages().size());
        const ConversationRecordPtr top = chat->messages().first();
        pull(chat, byWheel);
        const double topY = table->rectForRowAtIndexPath(platform::IndexPath(0, 0)).y() - table->contentOffset().y();
        const int added = byWheel ? 3 : 10;
        ASSERT_TRUE(waitForRows(chat, before + added));
        EXPECT_EQ(chat->messages().at(added), top);
        // The last page also takes the load-more header away, 34 points
        // more than the blank one.
        EXPECT_NEAR(table->rectForRowAtIndexPath(platform::IndexPath(0, added)).y() - table->contentOffset().y(),
                    topY - (byWheel ? 34 : 0), 0.5) << "the top row stays put";
        EXPECT_FALSE(chat->loadingMoreMessage());
    }
    EXPECT_EQ(shownIds(chat).first(), "9001");
    EXPECT_FALSE(chat->hasNextPage());
    EXPECT_EQ(table->tableHeaderView(), chat->headerClearView());
    EXPECT_EQ(pagesAsked("1001"), (QList<int>{1, 2, 3}));
    EXPECT_EQ(cache("1001").value("list").toList().size(), 10) << "only page 1 is kept";

    nav()->popViewControllerAnimated(false);
    TestDriver::processEvents();
    auto* again = open("1001", true);
    ASSERT_TRUE(waitForRows(again, 10));
    EXPECT_EQ(shownIds(again).last(), "9023");
    EXPECT_EQ(again->pageStartIndex(), 2);
    EXPECT_EQ(pagesAsked("1001").size(), 3) << "the cache is shown without asking";
}

// Where a conversation's first rows come from, by how it was opened.
TEST_F(NoticeConversation, OpeningPaths)
{
    // A page-1 cache for 1002 with rows, from an earlier visit.
    auto* first = open("1002", false);
    ASSERT_TRUE(waitForRows(first, 10));
    nav()->popViewControllerAnimated(false);
    TestDriver::processEvents();
    ASSERT_FALSE(cache("1002").isEmpty());

    struct Case {
        const char* name;
        QString fromId;
        bool dontHaveUnread;
        bool cliCache;
        bool fetches;
        qint64 nextPage;
    };
    const Case cases[] = {
        {"no cache", "1005", true, false, true, 2},
        {"cache, nothing unread", "1002", true, false, false, 2},
        {"cache, unread", "1002", false, false, true, 2},
        {"cli_cache", "1002", true, true, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int asked = int(pagesAsked(c.fromId).size());
        auto* chat = open(c.fromId, c.dontHaveUnread, c.cliCache);
        ASSERT_TRUE(TestDriver::waitUntil([&] { return !chat->refreshing() && !chat->messages().isEmpty(); }));
        TestDriver::processEvents();
        EXPECT_EQ(pagesAsked(c.fromId).size(), asked + (c.fetches ? 1 : 0));
        EXPECT_EQ(chat->pageStartIndex(), c.nextPage);
        nav()->popViewControllerAnimated(false);
        TestDriver::processEvents();
    }

    // From a launch payload, by name: the sender is in place while the view
    // loads during creation, and nobody hears a read count.
    platform::ViewController* byName = platform::ViewControllerInitialisers::createByName(
        "QMDemoParloMessageTableViewController", "initWithFromId:", {"1003"});
    auto* chat = qobject_cast<QMDemoParloMessageTableViewController*>(byName);
    ASSERT_TRUE(chat);
    EXPECT_TRUE(chat->isViewLoaded());
    EXPECT_EQ(chat->messageTableView()->tableHeaderView(), chat->headerClearView());
    EXPECT_TRUE(TestDriver::waitUntil([&] { return pagesAsked("1003") == QList<int>{1}; }));
    nav()->pushViewController(chat, false);
    ASSERT_TRUE(waitForRows(chat, 10));
    EXPECT_EQ(platform::ViewControllerInitialisers::createByName("QMDemoParloMessageTableViewController",
                                                                 "initWithFromId:", {}),
              nullptr);
    EXPECT_EQ(platform::ViewControllerInitialisers::createByName("QMDemoParloMessageTableViewController", "nope"),
              nullptr);
}

// A full page keeps the load-more header; an empty next page removes it and
// adds nothing; a reply without "paging" ends after one empty page; a pull
// while a page loads asks nothing more; a transport error ends the spinner
// and keeps the page number.
TEST_F(NoticeConversation, Paging)
{
    // 系统消息 has exactly ten notices, one of a type that shows no row.
    auto* chat = open("1004", false);
    ASSERT_TRUE(waitForRows(chat, 9));
    // Over the fixture: text ids and millisecond times read like the others,
    // the type-3 notice is skipped and the type-3 action keeps its button.
    EXPECT_EQ(shownIds(chat), (QStringList{"9401", "9402", "9403", "9405", "9406", "9407", "9408", "9409", "9027"}));
    const int steps[] = {0, 1, 2, 4, 5, 6, 7, 8};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(chat->messages().at(i)->timestamp().toSecsSinceEpoch(), 1764600000 + steps[i] * 600) << i;
    EXPECT_EQ(std::dynamic_pointer_cast<QMMessage>(chat->messages().at(4))->dataInfo.value("id").typeId(),
              QMetaType::QString);
    auto typeThree = std::dynamic_pointer_cast<QMMessage>(chat->messages().at(2));
    ASSERT_TRUE(typeThree);
    EXPECT_EQ(typeThree->messageMediaType, QMMessageMediaTypeTextAction);
    EXPECT_EQ(typeThree->actionTitleName, "知道了");
    EXPECT_TRUE(chat->hasNextPage());
    EXPECT_EQ(chat->messageTableView()->tableHeaderView(), chat->headerContainerView());
    pull(chat, false);
    ASSERT_TRUE(TestDriver::waitUntil([&] { return pagesAsked("1004").size() == 2 && !chat->refreshing(); }));
    ASSERT_TRUE(waitForRows(chat, 9));
    EXPECT_FALSE(chat->hasNextPage());
    EXPECT_EQ(chat->messageTableView()->tableHeaderView(), chat->headerClearView());
    nav()->popViewControllerAnimated(false);

    // Without "paging": a page of one, then an empty page, then no more pulls.
    m_servers.scriptNextReplies("/notice/list",
                                {rawReply({{"success", true}, {"data", QJsonObject{{"list", QJsonArray{textItem(1, 1000)}}}}}),
                                 rawReply({{"success", true}, {"data", QJsonObject{{"list", QJsonArray{}}}}})});
    chat = open("1005", false);
    ASSERT_TRUE(waitForRows(chat, 1));
    EXPECT_TRUE(chat->hasNextPage());
    pull(chat, false);
    ASSERT_TRUE(TestDriver::waitUntil([&] { return pagesAsked("1005").size() == 2 && !chat->refreshing(); }));
    EXPECT_FALSE(chat->hasNextPage());
    pull(chat, false);
    EXPECT_EQ(pagesAsked("1005").size(), 2);
    nav()->popViewControllerAnimated(false);

    // A second pull while the first waits, then a transport error.
    chat = open("1002", false);
    ASSERT_TRUE(waitForRows(chat, 10));
    m_servers.scriptNextReplies("/notice/list", {kind(standin::ScriptedReply::Kind::HttpStatus, 500)});
    platform::MessageTableView* table = chat->messageTableView();
    table->setContentOffset(QPointF(0, 34), false);
    const QPoint centre = dragPoint(table);
    TestDriver::swipe(window(), centre, centre + QPoint(0, 120));
    EXPECT_TRUE(chat->loadingMoreMessage());
    table->setContentOffset(QPointF(0, 34), false);
    TestDriver::swipe(window(), centre, centre + QPoint(0, 120));
    testsupport::advanceClock(2.0);
    ASSERT_TRUE(TestDriver::waitUntil([&] { return pagesAsked("1002").size() == 2 && !chat->refreshing(); }));
    TestDriver::processEvents();
    EXPECT_TRUE(toastTexts().contains(kNetworkText));
    EXPECT_FALSE(chat->loadingMoreMessage());
    EXPECT_EQ(chat->pageStartIndex(), 2);
    EXPECT_EQ(chat->messages().size(), 10);
    EXPECT_TRUE(chat->hasNextPage());
}

// A push for this sender while page 2 is in flight: page 2 lands, then the
// reload; page 1 ends on screen and in the cache, no row lost or doubled.
TEST_F(NoticeConversation, ReloadWhileAnOlderPageLoadsRunsAfterIt)
{
    auto* chat = open("1001", false);
    ASSERT_TRUE(waitForRows(chat, 10));
    m_servers.scriptNextReplies("/notice/list", {kind(standin::ScriptedReply::Kind::Delay, 0, 300)});
    pull(chat, false);
    ASSERT_TRUE(chat->refreshing());
    postConversationPush("1001");
    ASSERT_TRUE(TestDriver::waitUntil([&] { return pagesAsked("1001").size() == 3; }));
    ASSERT_TRUE(waitForRows(chat, 10));
    const QStringList ids = shownIds(chat);
    EXPECT_EQ(ids.first(), "9014");
    EXPECT_EQ(ids.last(), "9023");
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
    EXPECT_EQ(pagesAsked("1001"), (QList<int>{1, 2, 1}));
    const QVariantList cached = cache("1001").value("list").toList();
    ASSERT_EQ(cached.size(), 10);
    EXPECT_EQ(platform::availableStringValue(cached.first().toMap().value("id")), "9014");
    EXPECT_EQ(chat->pageStartIndex(), 2);
}

// Pushes reload page 1 only for this sender and only while it is on screen.
TEST_F(NoticeConversation, PushesReloadOnlyTheVisibleSender)
{
    auto* chat = open("1002", false);
    ASSERT_TRUE(waitForRows(chat, 10));
    postConversationPush("1005");
    TestDriver::processEvents();
    EXPECT_EQ(pagesAsked("1002").size(), 1);
    postConversationPush("1002");
    ASSERT_TRUE(TestDriver::waitUntil([&] { return pagesAsked("1002").size() == 2 && !chat->refreshing(); }));
    // Covered by another screen: no reload.
    nav()->pushViewController(new platform::ViewController, false);
    TestDriver::processEvents();
    postConversationPush("1002");
    TestDriver::processEvents();
    EXPECT_EQ(pagesAsked("1002").size(), 2);
}

// A reply that comes after the screen closed still keeps page 1 and tells
// the opener; a reply for a student who has signed out since writes nothing.
TEST_F(NoticeConversation, LateRepliesKeepTheCacheOnlyForTheStudentWhoAsked)
{
    CountingDelegate delegate;
    m_servers.scriptNextReplies("/notice/list", {kind(standin::ScriptedReply::Kind::Delay, 0, 200)});
    showRoot(new platform::ViewController);
    auto* chat = QMDemoParloMessageTableViewController::createWithFromIdDontHaveUnreadCound("1002", false);
    chat->setVcDelegate(&delegate);
    nav()->pushViewController(chat, false);
    TestDriver::processEvents();
    nav()->popViewControllerAnimated(false);
    TestDriver::processEvents();
    ASSERT_TRUE(TestDriver::waitUntil([&] { return !delegate.counts.isEmpty(); }));
    EXPECT_EQ(delegate.counts, QList<qint64>{10});
    EXPECT_EQ(cache("1002").value("list").toList().size(), 10);

    m_servers.scriptNextReplies("/notice/list", {kind(standin::ScriptedReply::Kind::Delay, 0, 200)});
    chat = open("1003", false);
    const QString path = KXDataCacheManager::pathForUserId(UserInfoManager::sharedInstance().user()->notice_uid,
                                                           "chatview_object_1003");
    UserInfoManager::sharedInstance().setUserWithInfo(QVariant());
    testsupport::processEventsFor(400);
    EXPECT_FALSE(QFile::exists(path));
}

// Rows of list items, one kind each.
TEST(NoticeRows, ListItemsBecomeRows)
{
    const QVariantList items = platform::variantFromJson(QJsonArray{
        textItem(1, 1764550800),                                                            // text
        textItem("2", 1764550860000LL, QJsonObject{{"type", 1}, {"value", "ScheduleQuery"}, {"label", "查看课表"}}),
        textItem(3, 1764550920, QJsonObject{{"type", 3}, {"value", "x"}, {"label", "知道了"}}),
        QJsonObject{{"id", 4},
                    {"createtime", 1764551000},
                    {"notice", QJsonObject{{"state", 0},
                                           {"type", 2},
                                           {"from_info", QJsonObject{{"name", "教务处"}}},
                                           {"mulit_text", QJsonObject{{"title", "标题"},
                                                                      {"msg_text", QJsonValue::Null},
                                                                      {"msg_img", "http://x/p.png"},
                                                                      {"article_iden", "A1"}}}}}},
        QJsonObject{{"id", 5}, {"createtime", 1764551100}, {"notice", QJsonObject{{"state", 1}, {"type", 2}}}},
        QJsonObject{{"id", 6}, {"createtime", 1764551200}, {"notice", QJsonObject{{"state", 0}, {"type", 3}}}},
    }).toList();
    const MessageList rows = QMDemoParloMessageTableViewController::dataEntry2MessageEntry(items);
    ASSERT_EQ(rows.size(), 5) << "the type-3 notice shows no row";

    auto text = std::dynamic_pointer_cast<QMMessage>(rows[0]);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->messageMediaType, QMMessageMediaTypeText);
    EXPECT_EQ(text->bubbleMessageType, QMBubbleMessageTypeReceiving);
    EXPECT_FALSE(text->avatar.isNull()) << "no picture: the first-letter tile";
    EXPECT_EQ(text->timestamp().toSecsSinceEpoch(), 1764550800);

    auto action = std::dynamic_pointer_cast<QMMessage>(rows[1]);
    ASSERT_TRUE(action);
    EXPECT_EQ(action->messageMediaType, QMMessageMediaTypeTextAction);
    EXPECT_EQ(action->actionTitleName, "查看课表");
    EXPECT_EQ(action->timestamp().toSecsSinceEpoch(), 1764550860) << "milliseconds read as such";
    EXPECT_EQ(platform::availableStringValue(action->dataInfo.value("id")), "2");
    EXPECT_EQ(std::dynamic_pointer_cast<QMMessage>(rows[2])->actionTitleName, "知道了");

    auto* article = dynamic_cast<const KXMessage*>(rows[3].get());
    ASSERT_TRUE(article);
    EXPECT_EQ(article->msTitle, "标题");
    EXPECT_EQ(article->msContentText, "");
    EXPECT_EQ(article->msContentImgUrl, "http://x/p.png");
    EXPECT_TRUE(dynamic_cast<const KXWithdrawMessage*>(rows[4].get()));
}

// Action buttons: type 2 opens a web address unchanged, anything but http(s)
// nothing; type 1 runs the menu action; type 3 does nothing; a double tap on
// a text opens the kit's full-text viewer.
TEST_F(NoticeConversation, ActionsOpenWhatTheyName)
{
    auto* chat = open("1005", false);
    ASSERT_TRUE(waitForRows(chat, 1));
    const QString own = m_servers.campusBaseUrl() + "/web/exam.html";
    struct Case {
        QVariantMap action;
        QString opens;   // class of the pushed screen, "" for none
    };
    const Case cases[] = {
        {{{"type", 2}, {"value", own}}, "KXWebJsbridgeQzWebViewController"},
        {{{"type", "2"}, {"value", "https://www.example.edu/join"}}, "KXWebJsbridgeQzWebViewController"},
        {{{"type", 2}, {"value", "javascript:alert(1)"}}, ""},
        {{{"type", 2}, {"value", "file:///etc/passwd"}}, ""},
        {{{"type", 1}, {"value", "ScheduleQuery"}}, "CurriculumViewController"},
        {{{"type", 3}, {"value", own}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action.value("value").toString().toStdString());
        auto message = QMMessage::initWithText("t", "s", c.action, "l", QDateTime());
        chat->didSelectedMessageTextActionBtnOnMessage(message, platform::IndexPath(0, 0));
        TestDriver::processEvents();
        if (c.opens.isEmpty()) {
            EXPECT_EQ(nav()->topViewController(), chat);
            continue;
        }
        // The menu action may fetch the menu first.
        ASSERT_TRUE(TestDriver::waitUntil([&] { return nav()->topViewController() != chat; }));
        platform::ViewController* top = nav()->topViewController();
        EXPECT_EQ(top->className(), c.opens);
        if (c.opens.startsWith("KXWeb")) {
            EXPECT_EQ(top->property("url").toUrl().toString(), c.action.value("value").toString())
                << "opened unchanged";
        }
        if (c.action.value("value") == own) {
            // The stand-in saw the page, and without "cli".
            ASSERT_TRUE(testsupport::waitUntil([&] { return !requestsTo("/web/exam.html").isEmpty(); }, 30000));
            EXPECT_FALSE(requestsTo("/web/exam.html").first().query.hasQueryItem("cli"));
        }
        nav()->popViewControllerAnimated(false);
        TestDriver::processEvents();
    }

    auto text = QMMessage::initWithText("电话 0571-88888888，详见 https://www.example.edu", "s", QDateTime());
    chat->didDoubleSelectedOnTextMessage(text, platform::IndexPath(0, 0));
    auto* viewer = qobject_cast<platform::TextDisplayViewController*>(nav()->topViewController());
    ASSERT_TRUE(viewer);
    viewer->view();
    // Titled as the feedback conversation's viewer is, on the bar.
    TestDriver::processEvents();
    EXPECT_EQ(viewer->title(), "文本详情");
    EXPECT_TRUE(TestDriver::findByText(QStringLiteral("文本详情"), window()));
    EXPECT_TRUE(viewer->textView()->isReadOnly());
    EXPECT_EQ(viewer->textView()->font(), platform::Font::systemFont(16));
    EXPECT_TRUE(platform::TextDisplayViewController::mayOpen(QUrl("tel:0571-88888888")));
    EXPECT_FALSE(platform::TextDisplayViewController::mayOpen(QUrl("javascript:alert(1)")));
}


// A double click on an article card opens one article page and asks for the
// article once.
TEST_F(NoticeConversation, ADoubleClickOnAnArticleOpensOnePage)
{
    auto* chat = open("1001", false);
    ASSERT_TRUE(waitForRows(chat, 10));
    platform::MessageTableView* table = chat->messageTableView();
    const int row = firstArticleRow(chat);
    ASSERT_GE(row, 0);
    table->scrollToRowAtIndexPath(platform::IndexPath(0, row), platform::TableViewScrollPosition::Middle, false);
    TestDriver::processEvents();
    auto* card = qobject_cast<KXMessageTableViewCell*>(table->cellForRowAtIndexPath(platform::IndexPath(0, row)));
    ASSERT_TRUE(card);
    const qsizetype before = nav()->viewControllers().size();
    const qsizetype asked = requestsTo("/notice/article").size();
    platform::Animation::setEnabled(true);
    ASSERT_TRUE(TestDriver::doubleClick(card->bgBtn()));
    testsupport::advanceClock(1.0);
    EXPECT_TRUE(TestDriver::waitUntil([&] { return !nav()->isTransitioning(); }));
    platform::Animation::setEnabled(false);
    EXPECT_EQ(nav()->viewControllers().size(), before + 1);
    EXPECT_EQ(nav()->topViewController()->className(), "NewsDetailWebViewController");
    testsupport::waitUntil([&] { return requestsTo("/notice/article").size() > asked; }, 10000);
    EXPECT_EQ(requestsTo("/notice/article").size(), asked + 1);
}

// Back from an article, the conversation is where the student left it, also
// when the card was only partly in view.
TEST_F(NoticeConversation, BackFromAnArticleKeepsTheConversationWhereItWas)
{
    auto* chat = open("1001", false);
    ASSERT_TRUE(waitForRows(chat, 10));
    platform::MessageTableView* table = chat->messageTableView();
    const int row = firstArticleRow(chat);
    ASSERT_GE(row, 0);
    // The card's lower half at the top of the list, as the wheel leaves it.
    const QRectF card = table->rectForRowAtIndexPath(platform::IndexPath(0, row));
    const QPoint middle = dragPoint(table);
    const double target = card.center().y();
    for (int i = 0; i < 40 && std::abs(table->contentOffset().y() - target) > 2; ++i)
        TestDriver::wheelPixels(window(), middle, QPoint(0, int(table->contentOffset().y() - target)));
    TestDriver::processEvents();
    const double before = table->contentOffset().y();
    ASSERT_NEAR(before, target, 2);
    auto* cell = qobject_cast<KXMessageTableViewCell*>(table->cellForRowAtIndexPath(platform::IndexPath(0, row)));
    ASSERT_TRUE(cell);
    QWidget* bg = cell->bgBtn();
    const QPoint onCard = bg->mapTo(window(), QPoint(bg->width() / 2, bg->height() - 20));
    ASSERT_TRUE(TestDriver::tapAt(window(), onCard));
    ASSERT_TRUE(TestDriver::waitUntil([&] { return nav()->topViewController() != chat && !nav()->isTransitioning(); }));
    EXPECT_EQ(nav()->topViewController()->className(), "NewsDetailWebViewController");
    TestDriver::processEvents();
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Escape));
    ASSERT_TRUE(TestDriver::waitUntil([&] { return nav()->topViewController() == chat && !nav()->isTransitioning(); }));
    TestDriver::processEvents();
    EXPECT_NEAR(table->contentOffset().y(), before, 1);
}
