#include "tests/notices/NoticeFixture.h"

#include "core/GVGlobalConfig.h"
#include "notices/ChatListCell.h"
#include "notices/KXSearchViewController.h"
#include "notices/MessageTypeSearchResultViewController.h"
#include "notices/QMDemoParloMessageTableViewController.h"
#include "notices/QMMessage.h"
#include "notices/SearchResultChatListCell.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/kernel/Animation.h"

#include <QAccessible>
#include <QApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

using platform::TestDriver;

namespace {

const QString kNetworkText = QStringLiteral("当前网络不可用，请检查您的网络设置");

standin::ScriptedReply scripted(standin::ScriptedReply::Kind kind, int code = 0, const QString& message = {},
                                int delayMs = 0)
{
    standin::ScriptedReply r;
    r.kind = kind;
    r.code = code;
    r.message = message;
    r.delayMs = delayMs;
    return r;
}

QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(QAccessible::Name) : QString();
}

} // namespace

class NoticeSearch : public NoticeTest {
protected:
    // Toasts stay until the clock moves on.
    void SetUp() override
    {
        NoticeTest::SetUp();
        platform::Clock::setManual(QDateTime::currentMSecsSinceEpoch());
    }
    void TearDown() override
    {
        NoticeTest::TearDown();
        platform::Clock::reset();
    }

    // The notice tab with the demo student's groups, and the search opened
    // from its button.
    KXSearchViewController* openSearch()
    {
        if (!m_list) {
            EXPECT_TRUE(loginDemoStudent());
            openListAndWait();
        }
        EXPECT_TRUE(TestDriver::tap(m_list->searchBtn()));
        m_searchNav = qobject_cast<platform::NavigationController*>(m_nav->presentedViewController());
        m_search = m_searchNav ? qobject_cast<KXSearchViewController*>(m_searchNav->topViewController()) : nullptr;
        return m_search;
    }

    // Types into whatever has the focus and presses Return; waits until the
    // reply has been handled.
    bool searchFor(const QString& keyword)
    {
        const int before = requestCount("/notice/search");
        if (!TestDriver::typeText(keyword) || !TestDriver::pressKey(Qt::Key_Return))
            return false;
        return testsupport::waitUntil([&] {
            return requestCount("/notice/search") > before && busyOverlays(m_search) == 0;
        });
    }

    // The rows of a table as the student sees them, top to bottom.
    template <class Cell> static QList<Cell*> rowsOf(platform::TableView* table)
    {
        table->layoutIfNeeded();
        QList<Cell*> rows;
        for (platform::TableViewCell* cell : table->visibleCells())
            rows << static_cast<Cell*>(cell);
        std::sort(rows.begin(), rows.end(), [table](auto* a, auto* b) {
            return table->indexPathForCell(a) < table->indexPathForCell(b);
        });
        return rows;
    }

    QList<SearchResultChatListCell*> resultRows() const
    {
        return rowsOf<SearchResultChatListCell>(m_search->tableView());
    }

    QStringList resultTitles() const
    {
        QStringList titles;
        for (SearchResultChatListCell* row : resultRows())
            titles << row->textLabel()->text();
        return titles;
    }

    bool typeButtonsShown() const
    {
        return m_search->messageTypeBtn(10)->isVisible() && m_search->messageTypeBtn(11)->isVisible()
               && m_search->messageTypeBtn(12)->isVisible();
    }

    platform::ViewController* top() const { return m_searchNav ? m_searchNav->topViewController() : nullptr; }

    QPointer<platform::NavigationController> m_searchNav;
    QPointer<KXSearchViewController> m_search;
};

// "考试" matches one notice each of two senders: two rows, each with the
// quoted keyword in the accent colour. The rows keep naming the keyword
// that found them while the field changes, and emptying the field uncovers
// the type buttons.
TEST_F(NoticeSearch, KeywordListsMatchingSendersWithTheKeywordColoured)
{
    ASSERT_TRUE(openSearch());
    EXPECT_TRUE(typeButtonsShown());
    EXPECT_FALSE(m_search->tableView()->isVisible());
    // A tap on the background closes the keyboard; the field takes a click again.
    ASSERT_TRUE(m_search->searchBar()->isFirstResponder());
    ASSERT_TRUE(TestDriver::tapAt(window(), QPoint(188, 400)));
    EXPECT_FALSE(m_search->searchBar()->isFirstResponder());
    ASSERT_TRUE(TestDriver::tap(m_search->searchBar()->searchField()));
    ASSERT_TRUE(m_search->searchBar()->isFirstResponder());
    ASSERT_TRUE(searchFor(QStringLiteral("考试")));

    EXPECT_EQ(resultTitles(), (QStringList{"教务处", "计算机学院"}));
    EXPECT_FALSE(typeButtonsShown());
    EXPECT_TRUE(!m_search->tipLabel() || !m_search->tipLabel()->isVisible());
    const QString detail = QStringLiteral("1条与\"考试\"相关通知");
    for (SearchResultChatListCell* row : resultRows()) {
        SCOPED_TRACE(row->textLabel()->text().toStdString());
        EXPECT_EQ(row->detailTextLabel()->text(), detail);
        const auto ranges = row->detailTextLabel()->coloredRanges();
        ASSERT_EQ(ranges.size(), 1);
        EXPECT_EQ(detail.mid(ranges[0].start, ranges[0].length), QStringLiteral("\"考试\""));
        EXPECT_EQ(ranges[0].color, QColor("#2dc5ff"));
        EXPECT_EQ(row->detailTextLabel()->textColor(), QColor("#7f7f7f"));
        EXPECT_EQ(row->tagLabel()->text(), row->textLabel()->text().left(1));
        EXPECT_EQ(row->height(), 70);
        // A screen reader hears the row as the student reads it.
        EXPECT_TRUE(accessibleName(row).contains(detail)) << accessibleName(row).toStdString();
    }

    // More typed without searching: rows drawn anew still name "考试".
    ASSERT_TRUE(TestDriver::type(m_search->searchBar()->searchField(), QStringLiteral("安排")));
    m_search->tableView()->reloadData();
    for (SearchResultChatListCell* row : resultRows())
        EXPECT_EQ(row->detailTextLabel()->text(), detail);

    ASSERT_TRUE(TestDriver::backspace(m_search->searchBar()->searchField(), 4));
    EXPECT_TRUE(m_search->searchBar()->text().isEmpty());
    EXPECT_FALSE(m_search->tableView()->isVisible());
    EXPECT_TRUE(typeButtonsShown());
    EXPECT_EQ(m_search->dataSource().size(), 2);
}

// The count in a row is the server's when it can be true; a negative,
// fractional or far too large one shows as a missing count does.
TEST_F(NoticeSearch, MatchCountsShowOnlyWhenTheyCanBeTrue)
{
    const struct {
        const char* name;
        QJsonValue count;
        QString shown;
    } cases[] = {
        {"whole", 3, "3"}, {"as text", "12", "12"}, {"zero", 0, "0"}, {"negative", -5, ""},
        {"fraction", 2.5, ""}, {"huge", 9.22337203685478e18, ""}, {"beyond 32 bits", 4294967296.0, ""},
        {"missing", QJsonValue::Undefined, ""},
    };
    QJsonArray results;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        QJsonObject item{{"from_id", QString::number(900 + i)},
                         {"from_info", QJsonObject{{"name", QString::fromLatin1(cases[i].name)}}},
                         {"mnids", "1"}};
        if (!cases[i].count.isUndefined())
            item.insert("s_count", cases[i].count);
        results.append(item);
    }
    m_servers.scriptNextReplies("/notice/search", {rawReply({{"success", true}, {"data", results}, {"error", ""}})});
    ASSERT_TRUE(openSearch());
    ASSERT_TRUE(searchFor(QStringLiteral("考试")));
    ASSERT_EQ(m_search->dataSource().size(), int(std::size(cases)));
    platform::TableView* table = m_search->tableView();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].name);
        table->scrollToRowAtIndexPath(platform::IndexPath(0, i), platform::TableViewScrollPosition::Middle, false);
        auto* row = qobject_cast<SearchResultChatListCell*>(table->cellForRowAtIndexPath(platform::IndexPath(0, i)));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->detailTextLabel()->text(), cases[i].shown + QStringLiteral("条与\"考试\"相关通知"));
    }
}

// No match shows the empty table with the keyword in the tip; the keyword
// reaches the server exactly as typed, spaces included, and passes its
// signature check.
TEST_F(NoticeSearch, KeywordIsSentAsTypedAndNoMatchSaysSo)
{
    ASSERT_TRUE(openSearch());
    struct Case {
        QString keyword;
        QString toast;   // "" when the search succeeds
        QStringList rows;
    };
    const Case cases[] = {
        {QStringLiteral("没有这个词"), "", {}},
        {QStringLiteral(" 期末 考试 "), "", {"教务处", "计算机学院"}},
        {QStringLiteral("   "), QStringLiteral("请输入关键字"), {"教务处", "计算机学院"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword.toStdString());
        // Typed over the whole text, so the field never runs empty between searches.
        ASSERT_TRUE(TestDriver::tap(m_search->searchBar()->searchField()));
        ASSERT_TRUE(TestDriver::pressKey(Qt::Key_A, Qt::ControlModifier));
        ASSERT_TRUE(TestDriver::typeText(c.keyword));
        ASSERT_EQ(m_search->searchBar()->text(), c.keyword);
        const int before = requestCount("/notice/search");
        ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Return));
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return requestCount("/notice/search") > before && busyOverlays(m_search) == 0; }));
        const standin::RecordedRequest sent = requestsTo("/notice/search").last();
        EXPECT_TRUE(sent.signatureAccepted) << sent.rejection.toStdString();
        EXPECT_EQ(sent.query.queryItemValue("keyword", QUrl::FullyDecoded), c.keyword);
        EXPECT_EQ(resultTitles(), c.rows);
        EXPECT_TRUE(m_search->tableView()->isVisible());
        if (c.toast.isEmpty()) {
            EXPECT_EQ(m_search->searchedKeyword(), c.keyword);
        } else {
            EXPECT_TRUE(toastTexts().contains(c.toast));
            EXPECT_EQ(m_search->searchedKeyword(), QStringLiteral(" 期末 考试 "));
            testsupport::advanceClock(2.0);
        }
        const bool tip = c.rows.isEmpty();
        ASSERT_EQ(m_search->tipLabel() && m_search->tipLabel()->isVisible(), tip);
        if (tip) {
            EXPECT_EQ(m_search->tipLabel()->text(), QStringLiteral("没有找到与\"%1\"相关的内容").arg(c.keyword));
        }
    }

    // An empty field asks nothing; the search key only ends editing.
    const int before = requestCount("/notice/search");
    ASSERT_TRUE(TestDriver::tap(m_search->searchBar()->searchField()));
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_A, Qt::ControlModifier));
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Backspace));
    ASSERT_TRUE(m_search->searchBar()->text().isEmpty());
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Return));
    testsupport::processEventsFor(100);
    EXPECT_EQ(requestCount("/notice/search"), before);
    EXPECT_FALSE(m_search->searchBar()->isFirstResponder());
}

// A failed search says why and keeps the rows it had; a reply that comes
// after "取消" changes nothing, and only a failure still shows its toast.
TEST_F(NoticeSearch, FailuresKeepTheResultsAndLateRepliesOnlyToast)
{
    ASSERT_TRUE(openSearch());
    ASSERT_TRUE(searchFor(QStringLiteral("考试")));
    using Kind = standin::ScriptedReply::Kind;
    struct Failure {
        standin::ScriptedReply reply;
        QString toast;
    };
    const Failure failures[] = {
        {scripted(Kind::HttpStatus, 500), kNetworkText},
        {scripted(Kind::NoticeError, 0, QStringLiteral("服务繁忙")), QStringLiteral("服务繁忙")},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.toast.toStdString());
        m_servers.scriptNextReplies("/notice/search", {f.reply});
        ASSERT_TRUE(TestDriver::tap(m_search->searchBar()->searchField()));
        ASSERT_TRUE(searchFor(QStringLiteral("x")));
        EXPECT_TRUE(testsupport::waitUntil([&] { return toastTexts().contains(f.toast); }));
        EXPECT_EQ(resultTitles(), (QStringList{"教务处", "计算机学院"}));
        EXPECT_EQ(resultRows().first()->detailTextLabel()->text(), QStringLiteral("1条与\"考试\"相关通知"));
        testsupport::advanceClock(2.0);
        ASSERT_TRUE(TestDriver::backspace(m_search->searchBar()->searchField(), 1));
    }
    ASSERT_TRUE(TestDriver::tapText(QStringLiteral("取消")));
    ASSERT_EQ(m_nav->presentedViewController(), nullptr);

    struct Late {
        standin::ScriptedReply reply;
        QString toast;   // "" for none
    };
    const Late late[] = {
        {scripted(Kind::Delay, 0, {}, 300), ""},
        {scripted(Kind::NoticeError, 0, QStringLiteral("稍后再试"), 300), QStringLiteral("稍后再试")},
    };
    for (const Late& l : late) {
        SCOPED_TRACE(l.toast.toStdString());
        m_servers.scriptNextReplies("/notice/search", {l.reply});
        ASSERT_TRUE(openSearch());
        const int before = requestCount("/notice/search");
        ASSERT_TRUE(TestDriver::typeText(QStringLiteral("考试")));
        ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Return));
        ASSERT_EQ(busyOverlays(m_search), 1);
        ASSERT_TRUE(TestDriver::tapText(QStringLiteral("取消")));
        EXPECT_EQ(m_nav->presentedViewController(), nullptr);
        ASSERT_TRUE(testsupport::waitUntil([&] { return requestCount("/notice/search") > before; }));
        testsupport::processEventsFor(600);
        EXPECT_EQ(m_nav->presentedViewController(), nullptr);
        EXPECT_EQ(toastTexts().contains(l.toast), !l.toast.isEmpty());
        EXPECT_TRUE(m_nav->topViewController() == m_list);
    }
}

// A result opens its sender's conversation with only the matching notices;
// the notices read there lower the tab's unread count. Back and "取消" by
// keyboard: Esc leaves the conversation, then the search.
TEST_F(NoticeSearch, ResultOpensTheMatchingNoticesAndReadCountsReachTheTab)
{
    ASSERT_TRUE(openSearch());
    const auto unreadOf = [&](const QString& fromId) {
        for (const QVariant& g : m_list->dataSource()->records())
            if (NoticeGroupList::senderIdOf(g.toMap()) == fromId)
                return NoticeGroupList::unreadCountOf(g.toMap());
        return qint64(-1);
    };
    const qint64 unreadBefore = unreadOf("1001");
    ASSERT_GT(unreadBefore, 0);
    ASSERT_TRUE(searchFor(QStringLiteral("考试")));
    ASSERT_TRUE(TestDriver::tap(resultRows().first()));

    auto* chat = qobject_cast<QMDemoParloMessageTableViewController*>(top());
    ASSERT_TRUE(chat);
    EXPECT_TRUE(chat->forSearchResult());
    EXPECT_EQ(chat->fromId(), "1001");
    EXPECT_EQ(chat->title(), "教务处");
    ASSERT_TRUE(testsupport::waitUntil([&] { return !chat->messages().isEmpty(); }));
    ASSERT_EQ(chat->messages().size(), 1);
    auto notice = std::dynamic_pointer_cast<QMMessage>(chat->messages().first());
    ASSERT_TRUE(notice);
    EXPECT_EQ(platform::availableStringValue(notice->dataInfo.value("id")), "9020");
    EXPECT_TRUE(requestsTo("/notice/search_list").last().signatureAccepted);
    EXPECT_TRUE(testsupport::waitUntil([&] { return unreadOf("1001") == unreadBefore - 1; }));
    // The pushed screen shows a plain bar, and a swipe from the edge does not go back.
    EXPECT_FALSE(m_search->searchBar()->isVisible());
    EXPECT_FALSE(m_search->searchCancelBtn()->isVisible());
    EXPECT_FALSE(m_searchNav->interactivePopGestureEnabled());
    ASSERT_TRUE(TestDriver::swipe(window(), QPoint(3, 300), QPoint(300, 300), 12));
    EXPECT_EQ(top(), chat);

    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Escape));
    ASSERT_EQ(top(), m_search);
    EXPECT_TRUE(m_search->searchBar()->isVisible());
    EXPECT_EQ(resultTitles(), (QStringList{"教务处", "计算机学院"}));
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Escape));
    EXPECT_EQ(m_nav->presentedViewController(), nullptr);
}

// The keyboard alone: the field has the focus on open, Return searches, the
// results take the arrows and Return, Tab reaches "取消" and the named type
// buttons, and Space presses one.
TEST_F(NoticeSearch, KeyboardReachesEverything)
{
    ASSERT_TRUE(openSearch());
    EXPECT_TRUE(m_search->searchBar()->isFirstResponder());
    ASSERT_TRUE(searchFor(QStringLiteral("考试")));
    EXPECT_FALSE(m_search->searchBar()->isFirstResponder());
    ASSERT_EQ(QApplication::focusWidget(), m_search->tableView());
    EXPECT_EQ(m_search->tableView()->keyboardRow(), platform::IndexPath(0, 0));
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Down));
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Return));
    auto* chat = qobject_cast<QMDemoParloMessageTableViewController*>(top());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->fromId(), "1002");
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Escape));
    ASSERT_EQ(top(), m_search);

    // With the field empty the type buttons are in reach.
    ASSERT_TRUE(TestDriver::backspace(m_search->searchBar()->searchField(), 2));
    QStringList reached;
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Tab));
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        if (focus == m_search->searchBar()->searchField())
            break;
        reached << accessibleName(focus);
    }
    EXPECT_EQ(reached, (QStringList{"取消", "校级通知", "院级通知", "其它通知"}));
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Tab));
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Tab));
    ASSERT_EQ(QApplication::focusWidget(), m_search->messageTypeBtn(10));
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Space));
    auto* list = qobject_cast<MessageTypeSearchResultViewController*>(top());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "校级通知");
}

class NoticeSearchTypes : public NoticeSearch {
protected:
    static QJsonObject typedGroup(const QString& fromId, const QString& name, const QJsonValue& type, int unread,
                                  const QJsonValue& icon = QJsonValue::Null)
    {
        QJsonObject g = group(fromId, name, 1764600000000LL, unread, false, icon);
        QJsonObject info = g["from_info"].toObject();
        info["type"] = type;
        g["from_info"] = info;
        g["cli_cache"] = false;
        return g;
    }

    void SetUp() override
    {
        NoticeSearch::SetUp();
        ASSERT_TRUE(loginDemoStudent());
        // The tab's order mixes the types; "其它通知" takes 12 and 1 in that order.
        scriptGroups({typedGroup("1004", "系统消息", 1, 0),
                      typedGroup("1001", "教务处", 10, 3, m_servers.noticeBaseUrl() + "/files/images/jiaowuchu.png"),
                      typedGroup("1003", "学生会", "12", 2),
                      typedGroup("1005", "图书馆", 10, 0)});
        openListAndWait();
        ASSERT_EQ(rowNames(), (QStringList{"系统消息", "教务处", "学生会", "图书馆"}));
    }

    MessageTypeSearchResultViewController* tapType(const QString& title)
    {
        EXPECT_TRUE(TestDriver::tapText(title));
        return qobject_cast<MessageTypeSearchResultViewController*>(top());
    }

    static QList<ChatListCell*> typeRows(MessageTypeSearchResultViewController* list)
    {
        return rowsOf<ChatListCell>(list->tableView());
    }

    static QStringList typeRowNames(MessageTypeSearchResultViewController* list)
    {
        QStringList names;
        for (ChatListCell* row : typeRows(list))
            names << row->name();
        return names;
    }
};

// Each type lists the tab's groups of that type in the tab's order, even
// when tapped with the keyboard open; coming back shows an empty field.
TEST_F(NoticeSearchTypes, TypesListTheTabsGroupsInItsOrder)
{
    struct Case {
        QString title;
        QStringList rows;
    };
    const Case cases[] = {
        {QStringLiteral("其它通知"), {"系统消息", "学生会"}},
        {QStringLiteral("校级通知"), {"教务处", "图书馆"}},
        {QStringLiteral("院级通知"), {}},
    };
    ASSERT_TRUE(openSearch());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        ASSERT_TRUE(TestDriver::type(m_search->searchBar()->searchField(), QStringLiteral("学")));
        ASSERT_TRUE(m_search->searchBar()->isFirstResponder());
        MessageTypeSearchResultViewController* list = tapType(c.title);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->title(), c.title);
        EXPECT_EQ(typeRowNames(list), c.rows);
        EXPECT_EQ(list->tipImageView()->isVisible(), c.rows.isEmpty());
        EXPECT_FALSE(m_search->searchBar()->isVisible());
        ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Escape));
        ASSERT_EQ(top(), m_search);
        EXPECT_TRUE(m_search->searchBar()->isVisible());
        EXPECT_TRUE(m_search->searchBar()->text().isEmpty());
    }
}

// The rows always show the letter tile; a group with unread notices opens
// its conversation with the flag cleared (it fetches page 1), one without
// with it set; the read count goes to the tab, and the rows keep their
// snapshot.
TEST_F(NoticeSearchTypes, RowsShowTilesAndOpenConversationsAsTheTabDoes)
{
    ASSERT_TRUE(openSearch());
    MessageTypeSearchResultViewController* list = tapType(QStringLiteral("校级通知"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->vcDelegate(), m_list.data());
    const QList<ChatListCell*> rows = typeRows(list);
    ASSERT_EQ(rows.size(), 2);
    ChatListCell* office = rows[0];
    EXPECT_TRUE(office->tagLabel()->isVisible());
    EXPECT_EQ(office->tagLabel()->text(), "教");
    EXPECT_EQ(office->avatarButton()->backgroundImage().pixmap().toImage(),
              GVGlobalConfig::colorImageForFirstLetterWithString("教务处").pixmap().toImage());
    EXPECT_EQ(office->unreadLabel()->text(), "3");

    struct Case {
        int row;
        QString fromId;
        bool dontHaveUnread;
    };
    const Case cases[] = {{0, "1001", false}, {1, "1005", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fromId.toStdString());
        const int pagesBefore = requestCount("/notice/list");
        ASSERT_TRUE(TestDriver::tap(typeRows(list)[c.row]));
        auto* chat = qobject_cast<QMDemoParloMessageTableViewController*>(top());
        ASSERT_TRUE(chat);
        EXPECT_EQ(chat->fromId(), c.fromId);
        EXPECT_EQ(chat->dontHaveUnreadCound(), c.dontHaveUnread);
        EXPECT_FALSE(chat->forSearchResult());
        EXPECT_TRUE(testsupport::waitUntil([&] { return requestCount("/notice/list") > pagesBefore; }));
        ASSERT_TRUE(testsupport::waitUntil([&] { return !chat->refreshing(); }));
        ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Escape));
        ASSERT_EQ(top(), list);
    }
    // 教务处's page 1 marked its unread notices read: the tab heard of it.
    EXPECT_EQ(NoticeGroupList::unreadCountOf(m_list->dataSource()->recordAt(1)), 0);
    EXPECT_EQ(typeRows(list)[0]->unreadLabel()->text(), "3");
}

// A double click on a result opens one conversation: the second click lands
// while the first one's screen slides in, and does nothing.
TEST_F(NoticeSearch, ADoubleClickOnAResultOpensOneConversation)
{
    ASSERT_TRUE(openSearch());
    ASSERT_TRUE(searchFor(QStringLiteral("考试")));
    const qsizetype before = m_searchNav->viewControllers().size();
    platform::Animation::setEnabled(true);
    ASSERT_TRUE(TestDriver::doubleClick(resultRows().first()));
    if (platform::Clock::isManual())
        platform::Clock::advance(1000);
    EXPECT_TRUE(TestDriver::waitUntil([&] { return !m_searchNav->isTransitioning(); }));
    platform::Animation::setEnabled(false);
    TestDriver::processEvents();
    EXPECT_EQ(m_searchNav->viewControllers().size(), before + 1);
    EXPECT_TRUE(qobject_cast<QMDemoParloMessageTableViewController*>(top()));
}
