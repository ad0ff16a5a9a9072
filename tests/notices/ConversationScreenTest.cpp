#include "tests/notices/ConversationFixture.h"

#include "notices/KXMessageTableViewCell.h"
#include "notices/QMMessageBubbleView.h"
#include "notices/QMMessageTableViewCell.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/overlays/EditMenu.h"
#include "platform/ui/scrolling/LoadMoreHeader.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/testing/TestDriver.h"

#include <QDir>

using platform::TestDriver;

namespace {

QPoint tableCentre(platform::TableView* table)
{
    return table->mapTo(table->window(), table->rect().center());
}

// Moves the content by whole points with the wheel (a negative delta moves
// the content up, raising the offset).
void wheelBy(platform::TableView* table, int points)
{
    TestDriver::wheelPixels(table->window(), tableCentre(table), QPoint(0, -points));
}

} // namespace

TEST_F(ConversationTest, WheelTriggerAsksOnlyAwayFromTheRestOffset)
{
    auto* screen = open(QSize(375, 667), texts(30, base(), 60));
    auto* table = screen->messageTableView();
    ASSERT_EQ(table->tableHeaderView(), screen->headerContainerView());
    screen->startLoadingOnRequest = false;
    // Whole-point steps from the rest offset 34 (the wheel moves by whole
    // points). Down to the top it passes the offsets between, as a drag does,
    // and so asks.
    const struct {
        int delta;
        int asks;
    } cases[] = {{1, 1}, {-1, 1}, {10, 0}, {-34, 1}, {-40, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delta);
        table->setContentOffset(QPointF(0, 34));   // the start of each case, not under test
        screen->loadRequests = 0;
        wheelBy(table, c.delta);
        EXPECT_EQ(screen->loadRequests, c.asks) << table->contentOffset().y();
    }
}

// Offsets the wheel cannot reach (fractions, below the top) come from
// setting the offset, as the content does when it scrolls by itself.
TEST_F(ConversationTest, TriggerTableOfOffsets)
{
    auto* screen = open(QSize(375, 667), texts(30, base(), 60));
    auto* table = screen->messageTableView();
    screen->startLoadingOnRequest = false;
    const struct {
        double y;
        int asks;
    } cases[] = {{34, 0}, {34.5, 0}, {33.9, 1}, {35, 1}, {0, 0}, {-12, 0}, {44, 0}, {43.9, 1}, {0.1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        table->setContentOffset(QPointF(0, 300));
        screen->loadRequests = 0;
        table->setContentOffset(QPointF(0, c.y));
        EXPECT_EQ(screen->loadRequests, c.asks);
    }
    // Nothing while loading.
    screen->setLoadingMoreMessage(true);
    screen->loadRequests = 0;
    table->setContentOffset(QPointF(0, 20));
    EXPECT_EQ(screen->loadRequests, 0);
}

TEST_F(ConversationTest, DragDownFromRestAsksOnceAndSilentDelegateNever)
{
    for (const std::optional<bool> answer : {std::optional<bool>(true), std::optional<bool>()}) {
        auto* screen = open(QSize(375, 667));
        screen->answerLoadMore = answer;
        screen->messages() = texts(30, base(), 60);
        screen->messageTableView()->reloadData();
        auto* table = screen->messageTableView();
        table->setContentOffset(QPointF(0, 34));
        // The silent delegate still gets the load-more header.
        EXPECT_EQ(table->tableHeaderView(), screen->headerContainerView());
        const QPoint from = tableCentre(table);
        TestDriver::swipe(table->window(), from, from + QPoint(0, 120));
        TestDriver::processEvents();
        EXPECT_EQ(screen->loadRequests, answer ? 1 : 0);
        delete m_screen;
    }
}

// A drag that leaves the header at its rest asks for nothing when it ends:
// up into the newer rows and back, past no offset that asks, or held still.
TEST_F(ConversationTest, DragEndingAtTheRestAsksNothing)
{
    auto* screen = open(QSize(375, 667), texts(30, base(), 60));
    auto* table = screen->messageTableView();
    QWidget* window = table->window();
    const QPoint from = tableCentre(table);
    const struct {
        const char* why;
        QList<QPoint> moves;
    } cases[] = {
        {"up and back", {QPoint(0, -30), QPoint(0, -60), QPoint(0, -30), QPoint(0, 0)}},
        {"up, back and held", {QPoint(0, -40), QPoint(0, 0), QPoint(0, 0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        table->setContentOffset(QPointF(0, 34));   // at the top's rest, not under test
        screen->loadRequests = 0;
        TestDriver::mousePress(window, from);
        for (const QPoint& move : c.moves)
            TestDriver::mouseMove(window, from + move);
        ASSERT_TRUE(table->isDragging());
        TestDriver::mouseRelease(window, from + c.moves.last());
        TestDriver::processEvents();
        EXPECT_DOUBLE_EQ(table->contentOffset().y(), 34);
        EXPECT_EQ(screen->loadRequests, 0);
    }
}

TEST_F(ConversationTest, HeaderSwapMovesContentOnceAndRestsAt34OnlyWithLoadMore)
{
    auto* screen = open(QSize(375, 667), texts(30, base(), 60));
    auto* table = screen->messageTableView();
    screen->setNeedHasNextPageHeader(false);
    EXPECT_EQ(table->tableHeaderView(), screen->headerClearView());
    table->setContentOffset(QPointF(0, 200));
    screen->setNeedHasNextPageHeader(true);
    screen->setNeedHasNextPageHeader(true);
    EXPECT_EQ(table->tableHeaderView(), screen->headerContainerView());
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 234);
    screen->setNeedHasNextPageHeader(false);
    EXPECT_EQ(table->tableHeaderView(), screen->headerClearView());
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 234);

    // An empty list.
    screen->messages().clear();
    table->reloadData();
    table->setContentOffset(QPointF(0, 0));
    screen->scrollToBottomAnimated(false);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 0);
    screen->setNeedHasNextPageHeader(true);
    table->setContentOffset(QPointF(0, 0));
    screen->scrollToBottomAnimated(false);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 34);
}

TEST_F(ConversationTest, HeaderSetInTheInitialiserLoadsTheViewDuringCreation)
{
    QMMessageTableViewController::registerForCreationByName<TestConversation>("TestConversationByName");
    // The flag is read by init(), which runs after construction.
    platform::ViewController* made = platform::ViewController::createByName("TestConversationByName");
    auto* screen = qobject_cast<TestConversation*>(made);
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->isViewLoaded());
    delete screen;

    TestConversation::installHeaderInInit = true;
    auto* withHeader = QMMessageTableViewController::create<TestConversation>();
    TestConversation::installHeaderInInit = false;
    EXPECT_TRUE(withHeader->isViewLoaded());
    EXPECT_TRUE(withHeader->messageTableView());
    EXPECT_EQ(withHeader->messageTableView()->tableHeaderView(), withHeader->headerContainerView());
    delete withHeader;
}

TEST_F(ConversationTest, OlderPageKeepsTheTopRowInPlace)
{
    // Ten shown a minute apart; ten older ones, some far enough apart to show a time.
    auto* screen = open(QSize(375, 667), texts(10, base(), 60));
    auto* table = screen->messageTableView();
    table->setContentOffset(QPointF(0, 34));
    TestDriver::processEvents();
    const auto firstShown = screen->messages().first();
    const double before = table->rectForRowAtIndexPath(platform::IndexPath(0, 0)).y() - table->contentOffset().y();

    MessageList older = texts(10, base().addSecs(-5000), 400);
    for (int i = 0; i < 10; i += 3)
        older[i]->setTimestamp(older[i]->timestamp().addSecs(-30));
    bool completed = false;
    screen->insertOldMessages(older, [&] { completed = true; });
    waitForListChanges();
    ASSERT_TRUE(completed);
    ASSERT_EQ(screen->messages().size(), 20);
    ASSERT_EQ(screen->messages().at(10), firstShown);
    EXPECT_EQ(table->numberOfRowsInSection(0), 20);
    const double after = table->rectForRowAtIndexPath(platform::IndexPath(0, 10)).y() - table->contentOffset().y();
    EXPECT_DOUBLE_EQ(after, before);
    // And the row's height follows its new neighbour (a minute later: no time).
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(platform::IndexPath(0, 10)).height(),
                     screen->heightForRecord(screen->messages(), 10, QSizeF(375, 667)));
}

TEST_F(ConversationTest, QuickAppendsBothSurviveAndDragPreventsScrolling)
{
    auto* screen = open(QSize(375, 667), texts(12, base(), 60));
    auto* table = screen->messageTableView();
    screen->addMessage(texts(1, base().addSecs(1000), 0).first());
    screen->addMessage(texts(1, base().addSecs(1001), 0).first());
    waitForListChanges();
    EXPECT_EQ(screen->messages().size(), 14);
    EXPECT_EQ(table->numberOfRowsInSection(0), 14);
    const QRectF last = table->rectForRowAtIndexPath(platform::IndexPath(0, 13));
    EXPECT_NEAR(last.bottom() - table->contentOffset().y(), table->viewport()->height(), 1.0);

    // Hold a drag near the top: the new row arrives, nothing scrolls.
    table->setContentOffset(QPointF(0, 100));
    const QPoint from = tableCentre(table);
    TestDriver::mousePress(table->window(), from);
    TestDriver::mouseMove(table->window(), from + QPoint(0, 10));
    TestDriver::mouseMove(table->window(), from + QPoint(0, 20));
    ASSERT_TRUE(screen->isUserScrolling());
    const double held = table->contentOffset().y();
    screen->addMessage(texts(1, base().addSecs(2000), 0).first());
    waitForListChanges();
    EXPECT_EQ(table->numberOfRowsInSection(0), 15);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), held);
    TestDriver::mouseRelease(table->window(), from + QPoint(0, 20));
    EXPECT_FALSE(screen->isUserScrolling());
}

TEST_F(ConversationTest, LongPressMenus)
{
    QMMessagePtr noticeText = QMMessage::initWithText("通知", "教务处", base());
    noticeText->bubbleMessageType = QMBubbleMessageTypeReceiving;
    QMMessagePtr feedback = QMMessage::initWithText("反馈", "我", base().addSecs(1000));
    feedback->cantLongTouch = true;
    auto article = std::make_shared<KXMessage>("文章", "", "", base().addSecs(2000));
    auto* screen = open(QSize(375, 667), {noticeText, feedback, article});
    auto* table = screen->messageTableView();
    auto* menu = platform::EditMenu::sharedMenu();

    struct Case {
        int row;
        QStringList items;
    };
    for (const Case& c : {Case{0, {"收藏"}}, Case{1, {}}, Case{2, {"收藏"}}}) {
        SCOPED_TRACE(c.row);
        menu->setMenuVisible(false);
        menu->setMenuItems({});
        QWidget* cell = table->cellForRowAtIndexPath(platform::IndexPath(0, c.row));
        ASSERT_TRUE(cell);
        ASSERT_TRUE(TestDriver::longPress(cell));
        TestDriver::processEvents();
        EXPECT_EQ(menu->isMenuVisible(), !c.items.isEmpty());
        QStringList titles;
        if (menu->isMenuVisible())
            for (const auto& item : menu->menuItems())
                titles << item.title;
        EXPECT_EQ(titles, c.items);
    }
    // A click on the article's card opens it: the card's long-press
    // recogniser leaves the click to the card.
    QWidget* card = table->cellForRowAtIndexPath(platform::IndexPath(0, 2))->findChild<platform::Button*>();
    menu->setMenuVisible(false);
    ASSERT_TRUE(TestDriver::tap(card));
    EXPECT_EQ(screen->events, QStringList({"card 2"}));
    ASSERT_TRUE(TestDriver::longPress(card));
    EXPECT_TRUE(menu->isMenuVisible()) << "a long press still shows the menu";
    EXPECT_EQ(screen->events, QStringList({"card 2"})) << "and does not open the card";
    // The article's item reaches the screen; a drag hides a shown menu.
    TestDriver::tapText(QStringLiteral("收藏"));
    ASSERT_EQ(screen->favourites.size(), 1);
    EXPECT_EQ(screen->favourites.first().row, 2);
    ASSERT_TRUE(TestDriver::longPress(table->cellForRowAtIndexPath(platform::IndexPath(0, 0))));
    ASSERT_TRUE(menu->isMenuVisible());
    const QPoint from = tableCentre(table);
    TestDriver::swipe(table->window(), from, from + QPoint(0, 60));
    EXPECT_FALSE(menu->isMenuVisible());
}

TEST_F(ConversationTest, ScreenshotOfEveryRowKind)
{
    for (const QSize size : {QSize(375, 667), QSize(414, 736)}) {
        auto* screen = open(size, TestConversation::everyKind(base()));
        screen->setBackgroundColor(QColor(0xf6, 0xf5, 0xfa));
        screen->messageTableView()->reloadData();
        screen->messageTableView()->setContentOffset(QPointF(0, 34));
        TestDriver::processEvents();
        const QString dir = QDir::currentPath() + "/screenshots";
        QDir().mkpath(dir);
        EXPECT_TRUE(TestDriver::render(m_window.get(), dir + QStringLiteral("/conversation-top-%1.png").arg(size.width())));
        screen->scrollToBottomAnimated(false);
        TestDriver::processEvents();
        EXPECT_TRUE(
            TestDriver::render(m_window.get(), dir + QStringLiteral("/conversation-bottom-%1.png").arg(size.width())));
        delete m_screen;
    }
}

// A pull ends in a load or with the header back at its rest, whatever
// happens while the pointer is down: an older page arriving mid-drag keeps
// the rows under the pointer, a load that brings nothing puts the header
// back, and a pull from the header shown whole still loads.
TEST_F(ConversationTest, EveryPullLoadsOrPutsTheHeaderBack)
{
    auto* screen = open(QSize(375, 667), texts(30, base(), 60));
    auto* table = screen->messageTableView();
    QWidget* window = table->window();
    const QPoint from = tableCentre(table);
    table->setContentOffset(QPointF(0, 34));   // scrolled up to the top's rest, not under test

    // The older page comes in while the pointer still holds the rows.
    TestDriver::mousePress(window, from);
    for (int dy = 20; dy <= 120; dy += 20)
        TestDriver::mouseMove(window, from + QPoint(0, dy));
    ASSERT_EQ(screen->loadRequests, 1);
    screen->insertOldMessages(texts(10, base().addSecs(-5000), 400), [screen] { screen->setLoadingMoreMessage(false); });
    waitForListChanges();
    const double held = table->rectForRowAtIndexPath(platform::IndexPath(0, 10)).y() - table->contentOffset().y();
    TestDriver::mouseMove(window, from + QPoint(0, 130));
    EXPECT_NEAR(table->rectForRowAtIndexPath(platform::IndexPath(0, 10)).y() - table->contentOffset().y(), held + 10, 6)
        << "the rows follow the pointer from where the page put them";
    TestDriver::mouseRelease(window, from + QPoint(0, 130));
    TestDriver::processEvents();
    EXPECT_GT(table->contentOffset().y(), 44) << "the new page lies above, the header out of sight";
    EXPECT_EQ(screen->loadRequests, 1);

    // A load that ends without rows (a failed reply) puts the header back.
    table->setContentOffset(QPointF(0, 34));
    TestDriver::swipe(window, from, from + QPoint(0, 120));
    ASSERT_EQ(screen->loadRequests, 2);
    ASSERT_LT(table->contentOffset().y(), 34);
    screen->setLoadingMoreMessage(false);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 34);
    EXPECT_EQ(screen->loadRequests, 2) << "going back to the rest asks for nothing";

    // Pulls that start with the header shown whole (nothing crosses the
    // point that starts a load on the way) load when they end.
    for (int pull = 0; pull < 3; ++pull) {
        SCOPED_TRACE(pull);
        table->setContentOffset(QPointF(0, 0));
        const int before = screen->loadRequests;
        TestDriver::swipe(window, from, from + QPoint(0, 90));
        TestDriver::processEvents();
        EXPECT_EQ(screen->loadRequests, before + 1);
        screen->setLoadingMoreMessage(false);
    }
}
