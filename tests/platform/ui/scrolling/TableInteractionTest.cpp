/*
 * Drives a 100-row list through taps, drags, wheel turns, programmatic scrolls, swipes, long
 * presses and pull-to-refresh, checking offsets, callbacks and visible state. Each ListFixture
 * test gets a fresh ListSource as data source and delegate, shown at 375 by 667, so the last
 * screen starts at offset 100 * 44 - 667 = 3733. Timing tests switch the app clock to manual,
 * enable animations, and advance the clock in milliseconds. They set both back at the end, because
 * that state is global.
 */
#include "tests/platform/ui/scrolling/TableFixtures.h"

#include "platform/foundation/Clock.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Layer.h"
#include "platform/ui/overlays/EditMenu.h"
#include "platform/ui/scrolling/RefreshHeader.h"
#include "platform/ui/scrolling/WheelScroll.h"
#include "platform/ui/testing/TestDriver.h"

#include <QApplication>
#include <functional>

#include <gtest/gtest.h>

using namespace platform;
using namespace tabletest;

namespace {

struct ListFixture : testing::Test {
    // 100 rows of the default height, which the tests' arithmetic takes as 44.
    ListSource source = ListSource::rows(100);
    TableView table;
    void SetUp() override
    {
        table.setDataSource(&source);
        table.setDelegate(&source);
        table.resize(375, 667);
        table.show();
    }
    // The vertical centre of the row, converted from content to viewport coordinates by
    // subtracting the offset, ready for the input helpers.
    QPoint centreOf(const IndexPath& ip)
    {
        const QRectF r = table.rectForRowAtIndexPath(ip);
        return QPoint(180, qRound(r.center().y() - table.contentOffset().y()));
    }
};

}

TEST_F(ListFixture, TapSelectsRowAndAnimatedDeselectFadesOnTheClock)
{
    Clock::setManual(0);
    Animation::setEnabled(true);
    // The animated deselect is started from inside the select callback.
    source.onSelect = [&](const IndexPath& ip) { table.deselectRowAtIndexPath(ip, true); };
    table.setContentOffset({0, 100});
    // With offset 100, row 5 spans content 220 to 264, so its centre is at viewport y 142.
    tap(&table, centreOf({0, 5}));
    ASSERT_EQ(source.selected, QList<IndexPath>{IndexPath(0, 5)});
    TableViewCell* cell = table.cellForRowAtIndexPath({0, 5});
    // The selection is gone at once, but the cell keeps its selected look until the fade finishes
    // by 300 ms on the clock.
    EXPECT_FALSE(table.indexPathForSelectedRow().isValid());
    EXPECT_TRUE(cell->isSelected()) << "the selected look stays while it fades";
    Clock::advance(300);
    EXPECT_FALSE(cell->isSelected());
    EXPECT_FALSE(cell->isHighlighted());
    Animation::setEnabled(false);
    Clock::reset();
}

TEST_F(ListFixture, DragReportsScrollCallbacksInOrderAndBouncesBackAtTheEnds)
{
    // A 300-point upward drag moves the content by exactly 300, reported as one collapsed
    // didScroll.
    drag(&table, {180, 500}, {180, 200});
    EXPECT_EQ(source.events, QStringList({"willBeginDragging", "didScroll", "didEndDragging"}));
    EXPECT_DOUBLE_EQ(table.contentOffset().y(), 300);
    EXPECT_TRUE(source.selected.isEmpty()) << "a drag is no tap";
    EXPECT_FALSE(table.isDragging());

    // Pulling past the top follows at half speed and settles back at rest.
    table.setContentOffset({0, 0});
    // onScroll records the lowest offset reached, showing how far the pull went before it settled.
    double deepest = 0;
    source.onScroll = [&] { deepest = qMin(deepest, table.contentOffset().y()); };
    // A 200-point pull past the top reaches only -100 at half speed, then settles at 0.
    drag(&table, {180, 100}, {180, 300});
    EXPECT_DOUBLE_EQ(deepest, -100);
    EXPECT_DOUBLE_EQ(table.contentOffset().y(), 0);

    // Past the end it settles on the last screen.
    table.setContentOffset({0, 100 * 44 - 667});
    // Starting at the largest offset, 3733, a further upward drag settles back there.
    drag(&table, {180, 500}, {180, 100});
    EXPECT_DOUBLE_EQ(table.contentOffset().y(), 100 * 44 - 667);

    // The indicator shows only while the content is dragged, and not at all when off.
    press(&table, {180, 500});
    moveTo(&table, {180, 400});
    EXPECT_TRUE(table.isScrollIndicatorVisible());
    releaseAt(&table, {180, 400});
    EXPECT_FALSE(table.isScrollIndicatorVisible());
    table.setShowsVerticalScrollIndicator(false);
    // With the indicator turned off, a drag never shows it.
    press(&table, {180, 400});
    moveTo(&table, {180, 500});
    EXPECT_FALSE(table.isScrollIndicatorVisible());
    releaseAt(&table, {180, 500});

    table.setContentOffset({0, 100 * 44 - 667});
    // A table with scrolling off ignores the drag entirely.
    table.setScrollEnabled(false);
    drag(&table, {180, 500}, {180, 100});
    EXPECT_DOUBLE_EQ(table.contentOffset().y(), 100 * 44 - 667);
}

// The wheel and the touchpad move the rows as far as the turn or the stroke,
// as a drag of that length would, but stop at both ends instead of bouncing;
// they are no drag and no tap.
TEST_F(ListFixture, WheelAndTouchpadScrollByTheTurnAndStopAtBothEnds)
{
    // One notch is the system's lines per notch times the points per line. An angle delta of 120
    // is one notch, and a negative delta moves toward later rows.
    const double notch = QApplication::wheelScrollLines() * kWheelPointsPerLine;
    const double end = 100 * 44 - 667;
    ASSERT_GT(notch, 0);
    // Extremes over every scroll callback; they show the offset never overshoots 0 or end, unlike
    // a drag.
    double lowest = 0, highest = 0;
    source.onScroll = [&] {
        lowest = qMin(lowest, table.contentOffset().y());
        highest = qMax(highest, table.contentOffset().y());
    };
    struct Step {
        const char* what;
        std::function<void(const QPoint&)> input;
        double offset;
    };
    // Expected offsets accumulate: 1 notch, then 3 more for 4 notches, then 90 pixels, then back
    // one notch to 3 notches plus 90, before the clamping cases.
    const Step steps[] = {
        {"one notch down", [&](const QPoint& at) { wheel(&table, at, -120); }, notch},
        {"three notches at once", [&](const QPoint& at) { wheel(&table, at, -360); }, 4 * notch},
        {"touchpad stroke down", [&](const QPoint& at) { wheelPixels(&table, at, -90); }, 4 * notch + 90},
        {"one notch up", [&](const QPoint& at) { wheel(&table, at, 120); }, 3 * notch + 90},
        {"far past the top", [&](const QPoint& at) { wheel(&table, at, 120 * 50); }, 0},
        {"touchpad past the top", [&](const QPoint& at) { wheelPixels(&table, at, 300); }, 0},
        {"far past the end", [&](const QPoint& at) { wheel(&table, at, -120 * 200); }, end},
        {"touchpad past the end", [&](const QPoint& at) { wheelPixels(&table, at, -300); }, end},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.input({180, 300});   // over a row, which leaves the wheel to the table
        EXPECT_DOUBLE_EQ(table.contentOffset().y(), step.offset);
    }
    EXPECT_DOUBLE_EQ(lowest, 0);
    EXPECT_DOUBLE_EQ(highest, end);
    EXPECT_FALSE(source.events.contains("willBeginDragging"));
    EXPECT_TRUE(source.selected.isEmpty());

    // With scrolling off, the wheel changes nothing.
    table.setScrollEnabled(false);
    wheel(&table, {180, 300}, 120);
    EXPECT_DOUBLE_EQ(table.contentOffset().y(), end);
}

TEST_F(ListFixture, ScrollToRowPlacesItAtTopMiddleOrBottomWithinTheInsets)
{
    // The visible height between the insets is 667 - 10 - 45 = 612.
    table.setContentInset(QMarginsF(0, 10, 0, 45));
    struct Case { IndexPath ip; TableViewScrollPosition pos; double y; };
    // Row 50 spans 2200 to 2244. Top gives 2190, under the top inset. Middle centres 2222 in the
    // 612 visible points: 2222 - 10 - 306 = 1906. Bottom puts 2244 at the bottom inset: 1622.
    // Offsets run from -10 to 4400 + 45 - 667 = 3778.
    const Case cases[] = {
        {{0, 50}, TableViewScrollPosition::Top, 50 * 44 - 10},
        {{0, 50}, TableViewScrollPosition::Middle, 50 * 44 + 22 - 10 - (667 - 55) / 2.0},
        {{0, 50}, TableViewScrollPosition::Bottom, 51 * 44 - 667 + 45},
        {{0, 0}, TableViewScrollPosition::Bottom, -10},                 // clamped to the top
        {{0, 99}, TableViewScrollPosition::Top, 100 * 44 + 45 - 667},   // clamped to the end
    };
    for (const Case& c : cases) {
        table.scrollToRowAtIndexPath(c.ip, c.pos, false);
        EXPECT_DOUBLE_EQ(table.contentOffset().y(), c.y) << c.ip.row << " " << int(c.pos);
    }
    // "None" moves only as far as needed.
    table.setContentOffset({0, 0});
    // Row 20 ends at 924, below the screen, so the table scrolls just enough to meet the bottom
    // inset: 302. Row 10 is then already shown, so nothing moves.
    table.scrollToRowAtIndexPath({0, 20}, TableViewScrollPosition::None, false);
    EXPECT_DOUBLE_EQ(table.contentOffset().y(), 21 * 44 - 667 + 45);
    table.scrollToRowAtIndexPath({0, 10}, TableViewScrollPosition::None, false);
    EXPECT_DOUBLE_EQ(table.contentOffset().y(), 21 * 44 - 667 + 45);
    // Offsets are kept exactly, fractions included.
    table.setContentOffset({0, 33.9});
    EXPECT_DOUBLE_EQ(table.contentOffset().y(), 33.9);

    // Animated scrolling runs on the app clock; a newer offset stops it.
    Clock::setManual(0);
    Animation::setEnabled(true);
    table.setContentOffset({0, 0});
    table.scrollToRowAtIndexPath({0, 50}, TableViewScrollPosition::Top, true);
    // After 100 of the 400 ms, the offset lies strictly between start and target.
    Clock::advance(100);
    const double midway = table.contentOffset().y();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 50 * 44 - 10);
    Clock::advance(300);
    EXPECT_DOUBLE_EQ(table.contentOffset().y(), 50 * 44 - 10);
    table.setContentOffset({0, 0}, true);
    Clock::advance(100);
    // A plain set during an animated scroll wins, and the old animation must not pull the offset
    // back.
    table.setContentOffset({0, 500});
    Clock::advance(400);
    EXPECT_DOUBLE_EQ(table.contentOffset().y(), 500);
    Animation::setEnabled(false);
    Clock::reset();
}

TEST_F(ListFixture, SwipeShowsTheRowsOwnActionAndReportsTheCurrentIndexPath)
{
    // Row 1 is pinned, so it gets the other title and the light grey colour.
    QSet<int> pinned{1};
    QList<IndexPath> fired;
    source.swipeAction = [&](const IndexPath& ip) {
        if (ip.row == 3)
            return TableViewRowAction{};   // this row does not swipe
        const bool top = pinned.contains(ip.row);
        return TableViewRowAction{top ? "取消置顶" : "置顶",
                                  top ? QColor(Qt::lightGray) : QColor("#ffb459"),
                                  [&](const IndexPath& at) { fired << at; }};
    };
    struct Case { int row; QString title; QColor colour; };
    for (const Case& c : {Case{1, "取消置顶", QColor(Qt::lightGray)}, Case{2, "置顶", QColor("#ffb459")}}) {
        // A 200-point leftward drag through the row's centre opens its swipe action.
        drag(&table, centreOf({0, c.row}) + QPoint(150, 0), centreOf({0, c.row}) - QPoint(50, 0));
        ASSERT_EQ(table.swipedIndexPath(), IndexPath(0, c.row));
        Button* button = table.swipeActionButton();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->title(), c.title);
        EXPECT_EQ(Layer::backgroundColor(button), c.colour);
        EXPECT_TRUE(button->isVisible());
        // The button lives inside the cell, which is shifted by swipeOffset.
        EXPECT_EQ(button->parentWidget(), table.cellForRowAtIndexPath({0, c.row}));
        EXPECT_GT(table.cellForRowAtIndexPath({0, c.row})->swipeOffset(), 0);
    }
    EXPECT_TRUE(source.events.isEmpty()) << "a sideways swipe does not scroll";

    // A row without an action does not open; the swipe only closes the open row.
    drag(&table, centreOf({0, 3}) + QPoint(150, 0), centreOf({0, 3}) - QPoint(50, 0));
    EXPECT_FALSE(table.swipedIndexPath().isValid());
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 2})->swipeOffset(), 0);
    // A tap elsewhere closes the open one.
    drag(&table, centreOf({0, 2}) + QPoint(150, 0), centreOf({0, 2}) - QPoint(50, 0));
    ASSERT_EQ(table.swipedIndexPath(), IndexPath(0, 2));
    tap(&table, centreOf({0, 8}));
    EXPECT_FALSE(table.swipedIndexPath().isValid());
    EXPECT_TRUE(source.selected.isEmpty()) << "the closing tap selects nothing";

    // Rows inserted above meanwhile: the handler gets where the row is now.
    drag(&table, centreOf({0, 2}) + QPoint(150, 0), centreOf({0, 2}) - QPoint(50, 0));
    // The data gains the row before the table is told of the insert, which moves the open row from
    // 2 to 3.
    source.sections[0].prepend("new");
    table.insertRowsAtIndexPaths({IndexPath(0, 0)});
    ASSERT_EQ(table.swipedIndexPath(), IndexPath(0, 3));
    // The handler receives the row's current index path, and firing it closes the row without
    // selecting anything.
    ASSERT_TRUE(TestDriver::tap(table.swipeActionButton()));
    EXPECT_EQ(fired, QList<IndexPath>{IndexPath(0, 3)});
    EXPECT_FALSE(table.swipedIndexPath().isValid());
    EXPECT_TRUE(source.selected.isEmpty());
}

TEST_F(ListFixture, LongPressShowsTheSharedEditMenuOverTheRow)
{
    Clock::setManual(0);
    EditMenu* menu = EditMenu::sharedMenu();
    QStringList menuEvents;
    QObject::connect(menu, &EditMenu::willShowMenu, [&] { menuEvents << "willShow"; });
    QObject::connect(menu, &EditMenu::willHideMenu, [&] { menuEvents << "willHide"; });
    int favourites = 0;
    source.configure = [&](TableViewCell* cell, const IndexPath&) {
        // Cells are recycled and configure runs on each, so the old longPressed connection is
        // dropped first. Otherwise one press would run several handlers.
        cell->setMinimumPressDuration(0.4);
        QObject::disconnect(cell, &TableViewCell::longPressed, nullptr, nullptr);
        QObject::connect(cell, &TableViewCell::longPressed, cell, [&, cell] {
            menu->setMenuItems({EditMenuItem{"收藏", [&] { ++favourites; }}});
            // The target rect is in the cell's coordinates, 200 wide starting at 60, so the bar
            // centres near x 160.
            menu->setTargetRect(QRectF(60, 4, 200, cell->height() - 8), cell);
            menu->setMenuVisible(true, true);
        });
    };
    // The reload sends the already shown cells through configure.
    table.reloadData();

    const QPoint at = centreOf({0, 6});
    press(&table, at);
    // A 0.4 s press fires at exactly 400 ms on the clock, not at 399.
    Clock::advance(399);
    EXPECT_FALSE(menu->isMenuVisible());
    Clock::advance(1);
    ASSERT_TRUE(menu->isMenuVisible());
    releaseAt(&table, at);
    EXPECT_TRUE(source.selected.isEmpty()) << "a long press is no tap";
    EXPECT_EQ(menuEvents, QStringList{"willShow"});

    // Above the target, with one item.
    QWidget* bar = menu->menuView();
    ASSERT_NE(bar, nullptr);
    const QRect rowOnScreen(table.cellForRowAtIndexPath({0, 6})->mapTo(&table, QPoint(0, 0)), QSize(375, 44));
    // The target's top is 4 below the row's top, and the bar sits above it.
    EXPECT_LE(bar->geometry().bottom(), rowOnScreen.top() + 4);
    EXPECT_NEAR(bar->geometry().center().x(), 60 + 100, 2);
    QWidget* item = TestDriver::findByText("收藏", bar);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(TestDriver::tap(item));
    EXPECT_EQ(favourites, 1);
    EXPECT_FALSE(menu->isMenuVisible());
    EXPECT_EQ(menuEvents, QStringList({"willShow", "willHide"}));

    // Pressing elsewhere hides it without choosing; moving cancels a long press.
    ASSERT_TRUE(TestDriver::longPress(table.cellForRowAtIndexPath({0, 6}), 0.4));
    ASSERT_TRUE(menu->isMenuVisible());
    tap(&table, centreOf({0, 1}));
    EXPECT_FALSE(menu->isMenuVisible());
    EXPECT_EQ(favourites, 1);
    press(&table, at);
    // Moving 20 points before the deadline cancels the long press, so even after 500 ms no menu
    // shows.
    moveTo(&table, at + QPoint(0, 20));
    Clock::advance(500);
    releaseAt(&table, at + QPoint(0, 20));
    EXPECT_FALSE(menu->isMenuVisible());
    Clock::reset();
}

TEST_F(ListFixture, PullToRefreshStartsOncePastTheThresholdAndEndsOnCall)
{
    auto* header = new RefreshHeader(&table);
    header->setUpInset(0);
    header->setMissWhenGoingBack(true);
    header->setBackgroundColor(QColor(239, 239, 244));
    int starts = 0;
    header->setStartRefreshHandler([&] { ++starts; });
    // The header learns of scrolling only through this forward and the didEndDragging connection
    // below.
    source.onScroll = [&] { header->scrollViewDidScroll(); };
    // The screen hands the end of each drag to the header.
    QObject::connect(&table, &TableView::didEndDragging, header, [&] { header->scrollViewDidEndDragging(); });

    // A 100-point drag pulls only 50 at half speed, short of the start threshold, and springs
    // back.
    drag(&table, {180, 100}, {180, 200});      // pulled by 50
    EXPECT_EQ(starts, 0);
    EXPECT_DOUBLE_EQ(table.contentOffset().y(), 0);

    // The finger stays down so pullDistance can be read mid-pull: 200 points of movement pull 100.
    press(&table, {180, 100});
    moveTo(&table, {180, 200});
    moveTo(&table, {180, 300});
    EXPECT_DOUBLE_EQ(header->pullDistance(), 100);
    // QRect::bottom is one less than the lower edge, hence the + 1.
    EXPECT_EQ(header->geometry().bottom() + 1, 100) << "the header sits just above the content";
    releaseAt(&table, {180, 300});
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(header->isLoading());
    // While loading, the top inset grows to the loading height and the offset rests at its
    // negative, keeping the header in view.
    EXPECT_DOUBLE_EQ(table.contentInset().top(), RefreshHeader::kLoadingHeight);
    EXPECT_DOUBLE_EQ(table.contentOffset().y(), -RefreshHeader::kLoadingHeight);

    // A second pull while loading starts nothing.
    drag(&table, {180, 100}, {180, 400});
    EXPECT_EQ(starts, 1);

    header->endRefresh();
    EXPECT_FALSE(header->isLoading());
    EXPECT_DOUBLE_EQ(table.contentInset().top(), 0);
    // Ending the refresh restores the zero inset and offset.
    EXPECT_DOUBLE_EQ(table.contentOffset().y(), 0);
}

TEST_F(ListFixture, RefreshEndedInsideTheStartCallbackSpringsBack)
{
    // The notice and discovery lists end the refresh at once, before any reply.
    auto* header = new RefreshHeader(&table);
    int starts = 0;
    header->setStartRefreshHandler([&] {
        ++starts;
        header->endRefresh();
    });
    QObject::connect(&table, &TableView::didEndDragging, header, [&] { header->scrollViewDidEndDragging(); });
    drag(&table, {180, 100}, {180, 400});
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(header->isLoading());
    // Ending inside the start handler leaves no loading inset, so the table springs back to 0 as
    // after a short pull.
    EXPECT_DOUBLE_EQ(table.contentOffset().y(), 0);
    EXPECT_DOUBLE_EQ(table.contentInset().top(), 0);
}
