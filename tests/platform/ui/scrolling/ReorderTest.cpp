/*
 * Tests the reorderable layout by driving GridFixture's NumberGrid with simulated presses, moves,
 * releases and clock steps, then checking the floating snapshot, the data source's order, and the
 * sequence of will and did callbacks in `events`. The cases cover lifting and dropping, animated
 * pick-up and settle, the fixed and locked items, the edited state with its delete button, and
 * display-link auto-scroll at both edges. They also cover a drag being cancelled when the
 * application resigns active, when the layout is replaced, or when the window is closed.
 */
#include "tests/platform/ui/scrolling/GridFixture.h"

#include "platform/foundation/Clock.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/gestures/LongPressGestureRecognizer.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Application.h"
#include "platform/ui/kernel/DisplayLink.h"
#include "platform/ui/kernel/ViewFrame.h"
#include "platform/ui/testing/TestDriver.h"

#include <QImage>

using namespace platform;
using namespace collectiontest;

namespace {

QStringList firstSection(const NumberGrid* grid)
{
    // Returns a copy, so comparisons see the order at the moment of the call.
    return grid->sections[0];
}

QWidget* deleteButtonIn(QWidget* cell)
{
    // The button is looked up by object name inside the cell and counts only while visible; a
    // hidden button is treated as absent.
    QWidget* b = TestDriver::findByName(QStringLiteral("RQDeleteItemButton"), cell);
    return b && b->isVisible() ? b : nullptr;
}

}

TEST_F(GridFixture, LiftingTheFirstItemAndDroppingItOnTheThirdPlaceMovesItThere)
{
    lift("1");
    // Picked up: a snapshot 1.1 times the cell's size floats where the cell was,
    // and the cell itself is hidden.
    TestDriver::processEvents();
    QWidget* floating = layout()->currentView();
    ASSERT_TRUE(floating);
    const QRectF frame = cv->layoutAttributesForItemAtIndexPath({0, 0}).frame;
    EXPECT_DOUBLE_EQ(ViewFrame::scale(floating), 1.1);
    EXPECT_NEAR(floating->width(), frame.width() * 1.1, 1);
    EXPECT_NEAR(ViewFrame::center(floating).x(), frame.center().x(), 1);
    EXPECT_FALSE(cellOf("1")->isVisible());
    EXPECT_EQ(layout()->selectedItemIndexPath(), IndexPath(0, 0));

    // Each place passed is one will/did move pair, so reaching (0, 2) from (0, 0) logs 0.0→0.1 and
    // then 0.1→0.2.
    moveTo(grid->centreOf({0, 2}), 10);
    // The model is already reordered before the release.
    EXPECT_EQ(firstSection(grid).mid(0, 4), QStringList({"2", "3", "1", "4"}));
    release();
    TestDriver::processEvents();

    EXPECT_EQ(grid->events, QStringList({"willBegin 0.0", "didBegin 0.0", "willMove 0.0 0.1", "didMove 0.0 0.1",
                                         "willMove 0.1 0.2", "didMove 0.1 0.2", "willEnd 0.2", "didEnd 0.2"}));
    EXPECT_FALSE(layout()->currentView());
    NumberCell* moved = cellOf("1");
    ASSERT_TRUE(moved);
    EXPECT_TRUE(moved->isVisible());
    EXPECT_EQ(cv->indexPathForCell(moved), IndexPath(0, 2));
    EXPECT_EQ(cv->cellForItemAtIndexPath({0, 0}), cellOf("2"));
    // The grid shows the data source's order.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(static_cast<NumberCell*>(cv->cellForItemAtIndexPath({0, i}))->label()->text(), grid->sections[0][i]);
    // Once all rows are checked, the drag must not have selected anything.
    EXPECT_TRUE(grid->selected.isEmpty()) << "a drag selects nothing";
}

TEST_F(GridFixture, PickUpAndSettleAnimateOverAThirdOfASecond)
{
    Animation::setEnabled(true);
    lift("4");
    QWidget* floating = layout()->currentView();
    ASSERT_TRUE(floating);
    // With animation on, the snapshot is still growing right after the lift, and didBegin comes
    // only when the pick-up animation ends.
    EXPECT_LT(ViewFrame::scale(floating), 1.1);
    EXPECT_FALSE(grid->events.contains("didBegin 0.3"));
    Clock::advance(320);     // the last step falls on the first frame past 0.3 s
    EXPECT_DOUBLE_EQ(ViewFrame::scale(floating), 1.1);
    EXPECT_TRUE(grid->events.contains("didBegin 0.3"));

    release();
    EXPECT_EQ(grid->events.last(), "willEnd 0.3");
    // While the drop settles, the long press is disabled, and willEnd is logged before didEnd.
    EXPECT_FALSE(layout()->longPressGestureRecognizer()->isEnabled()) << "no new pick-up while settling";
    Clock::advance(320);
    TestDriver::processEvents();
    EXPECT_EQ(grid->events.last(), "didEnd 0.3");
    EXPECT_TRUE(layout()->longPressGestureRecognizer()->isEnabled());
    EXPECT_FALSE(layout()->currentView());
    EXPECT_TRUE(cellOf("4")->isVisible());
}

TEST_F(GridFixture, TheFixedItemCanNeitherBeLiftedNorPassed)
{
    // Not lifted.
    lift(NumberGrid::kFixed);
    EXPECT_FALSE(layout()->currentView());
    EXPECT_FALSE(layout()->selectedItemIndexPath().isValid());
    EXPECT_FALSE(layout()->editedItemIndexPath().isValid());
    release();

    // Not passed, from either side: the lifted item moves among the items on
    // its side, and never onto the fixed item's place or beyond it.
    struct Case {
        QString lifted;
        QList<IndexPath> over;
        bool before;      // on the fixed item's near side
    };
    // "8" sits just before the fixed item at (0, 7) and is moved over the fixed place and then
    // into sections 1 and 2. "9" is the first item of section 1 and is moved over the fixed place
    // and then back into section 0. Both must stay on their own side, leaving section 0 unchanged.
    const Case cases[] = {
        {"8", {grid->find(NumberGrid::kFixed), {1, 1}, {2, 4}}, true},
        {"9", {grid->find(NumberGrid::kFixed), {0, 6}, {0, 0}}, false},
    };
    const QStringList firstBefore = grid->sections[0];
    for (const Case& c : cases) {
        lift(c.lifted);
        ASSERT_TRUE(layout()->currentView()) << c.lifted.toStdString();
        for (const IndexPath& ip : c.over)
            moveTo(grid->centreOf(ip));
        release();
        TestDriver::processEvents();
        // The fixed item never moves off (0, 8).
        EXPECT_EQ(grid->find(NumberGrid::kFixed), IndexPath(0, 8)) << c.lifted.toStdString();
        const IndexPath at = grid->find(c.lifted);
        EXPECT_EQ(at.section == 0, c.before) << c.lifted.toStdString() << " ended at " << text(at).toStdString();
        EXPECT_EQ(grid->sections[0], firstBefore) << c.lifted.toStdString();
    }
}

TEST_F(GridFixture, ALongPressTheDataSourceRefusesPicksNothingUpAndEndsTheEditedState)
{
    grid->locked = {"5"};
    lift("1");
    release();
    // Lifting and releasing "1" leaves it in the edited state, which the refused press on "5" must
    // then end.
    ASSERT_TRUE(cellOf("1")->isEdited());

    lift("5");
    EXPECT_FALSE(layout()->currentView());
    EXPECT_FALSE(layout()->selectedItemIndexPath().isValid());
    EXPECT_FALSE(cellOf("5")->isEdited());
    EXPECT_FALSE(cellOf("1")->isEdited()) << "the press itself ended the edited state";
    // Moving on does not drag anything, nor scroll.
    moveTo(pointer + QPoint(0, 120));
    EXPECT_EQ(cv->contentOffset(), QPointF(0, 0));
    release();
    // Only the drag of "1" is logged, so the refused press on "5" adds no events at all.
    EXPECT_EQ(grid->events, QStringList({"willBegin 0.0", "didBegin 0.0", "willEnd 0.0", "didEnd 0.0"}));
}

TEST_F(GridFixture, TheEditedStateLastsUntilTheNextTapLongPressOrPan)
{
    struct Case {
        const char* name;
        std::function<void(GridFixture&)> next;
    };
    const Case cases[] = {
        {"tap", [](GridFixture& f) { TestDriver::tapAt(f.window.get(), f.grid->centreOf({1, 4})); }},
        {"long press on a header",
         [](GridFixture& f) { TestDriver::longPressAt(f.window.get(), f.grid->windowPoint({100, 15})); }},
        {"pan", [](GridFixture& f) {
             TestDriver::swipe(f.window.get(), f.grid->centreOf({1, 7}), f.grid->centreOf({1, 1}));
         }},
    };
    for (const Case& c : cases) {
        // Each case reopens the screen at 375 × 667, so every case starts from a fresh grid.
        open(QSize(375, 667));
        lift("2");
        release();
        NumberCell* cell = cellOf("2");
        ASSERT_TRUE(cell->isEdited()) << c.name;
        EXPECT_TRUE(deleteButtonIn(cell)) << "a cell without a delete control gets the layout's own";
        EXPECT_TRUE(layout()->singlePressGestureRecognizer()->isEnabled());
        // Five seconds with no input must leave the edited state and its grey tint in place.
        Clock::advance(5000);
        TestDriver::processEvents();
        EXPECT_TRUE(cell->isEdited()) << c.name << ": time alone ends nothing";
        EXPECT_EQ(cell->contentView()->backgroundColor(), QColor(235, 235, 241));

        c.next(*this);
        TestDriver::processEvents();
        EXPECT_FALSE(cell->isEdited()) << c.name;
        EXPECT_EQ(cell->contentView()->backgroundColor(), QColor(Qt::transparent)) << c.name;
        EXPECT_FALSE(deleteButtonIn(cell)) << c.name;
        EXPECT_FALSE(layout()->editedItemIndexPath().isValid()) << c.name;
        EXPECT_FALSE(layout()->singlePressGestureRecognizer()->isEnabled()) << c.name;
        EXPECT_TRUE(grid->selected.isEmpty()) << c.name << ": the tap ending the edited state selects nothing";
    }
    // With the edited state gone, a tap selects again.
    TestDriver::tapAt(window.get(), grid->centreOf({1, 5}));
    EXPECT_EQ(grid->selected, QList<IndexPath>{IndexPath(1, 5)});
}

TEST_F(GridFixture, TheDeleteButtonDeletesOnlyWhenTheDataSourceAllows)
{
    lift("3");
    release();
    QWidget* button = deleteButtonIn(cellOf("3"));
    ASSERT_TRUE(button);
    // This first tap is refused because allowsDelete is still false.
    TestDriver::tap(button);
    EXPECT_TRUE(grid->sections[0].contains("3"));
    EXPECT_TRUE(cellOf("3")->isEdited()) << "a refused delete leaves the edited state";

    grid->allowsDelete = true;
    TestDriver::tap(button);
    TestDriver::processEvents();
    EXPECT_FALSE(grid->sections[0].contains("3"));
    EXPECT_EQ(cv->numberOfItemsInSection(0), grid->sections[0].size());
    // After "3" is deleted from (0, 2), "4" moves up into that place.
    EXPECT_EQ(static_cast<NumberCell*>(cv->cellForItemAtIndexPath({0, 2}))->label()->text(), "4");
    EXPECT_FALSE(layout()->editedItemIndexPath().isValid());
}

TEST_F(GridFixture, AutoScrollStepsWholePointsAndStopsExactlyAtBothEnds)
{
    // A top inset of 20 and a bottom inset of 30 move both scroll limits.
    cv->setContentInset(QMarginsF(0, 20, 0, 30));
    QList<double> steps;
    double last = cv->contentOffset().y();
    QObject::connect(cv, &ScrollView::didScroll, cv, [&] {
        steps << cv->contentOffset().y() - last;
        last = cv->contentOffset().y();
    });
    lift("12");
    const QRect viewport(cv->viewport()->mapTo(window.get(), QPoint(0, 0)), cv->viewport()->size());
    // Resting within 50 points of the bottom edge.
    moveTo(QPoint(200, viewport.bottom() - 20));
    steps.clear();
    ASSERT_TRUE(layout()->displayLink());
    EXPECT_DOUBLE_EQ(layout()->displayLink()->duration(), 1.0 / 60);
    frames(400);
    // The bottom limit is the content height (at least the viewport's) minus the viewport height,
    // plus the bottom inset. Content 1000 high in a 647-point viewport gives 1000 − 647 + 30 =
    // 383.
    const double end = qMax(cv->contentSize().height(), double(viewport.height())) - viewport.height() + 30;
    EXPECT_DOUBLE_EQ(cv->contentOffset().y(), end);
    ASSERT_GE(steps.size(), 2);
    // Every frame except the last steps exactly 5 points; the last step covers only what remains
    // before the limit.
    for (int i = 0; i + 1 < steps.size(); ++i)
        EXPECT_DOUBLE_EQ(steps[i], 5) << i;
    EXPECT_GT(steps.last(), 0);
    EXPECT_LE(steps.last(), 5);
    // The dragged picture stays under the pointer all the way.
    const QPointF under = QPointF(cv->viewport()->mapFrom(window.get(), pointer)) + cv->contentOffset();
    EXPECT_NEAR(ViewFrame::center(layout()->currentView()).y(), under.y(), 1.5);

    // And up to the top, past the top inset.
    moveTo(QPoint(200, viewport.top() + 20));
    steps.clear();
    frames(600);
    // The top limit is minus the top inset.
    EXPECT_DOUBLE_EQ(cv->contentOffset().y(), -20);
    for (int i = 0; i + 1 < steps.size(); ++i)
        EXPECT_DOUBLE_EQ(steps[i], -5) << i;

    // Back in the middle the scrolling stops; the drop stops the link.
    moveTo(QPoint(200, viewport.center().y()));
    // Leaving the edge zone drops the display link, and re-entering it brings the link back.
    EXPECT_FALSE(layout()->displayLink());
    moveTo(QPoint(200, viewport.bottom() - 10));
    EXPECT_TRUE(layout()->displayLink());
    release();
    EXPECT_FALSE(layout()->displayLink());
    const double stopped = cv->contentOffset().y();
    frames(30);
    EXPECT_DOUBLE_EQ(cv->contentOffset().y(), stopped);
}

TEST_F(GridFixture, ResigningActiveCancelsTheDragAndRestoresTheItem)
{
    lift("12");
    const QRect viewport(cv->viewport()->mapTo(window.get(), QPoint(0, 0)), cv->viewport()->size());
    moveTo(grid->centreOf(grid->find("13")));
    // "12" starts at (1, 3), since section 1 runs 9, 10, 11, 12. Passing over "13" moves it to (1,
    // 4).
    ASSERT_EQ(grid->find("12"), IndexPath(1, 4));
    moveTo(QPoint(200, viewport.bottom() - 20));
    frames(5);
    ASSERT_TRUE(layout()->displayLink());
    const double offset = cv->contentOffset().y();

    Application::sharedApplication()->simulateResignActive();
    TestDriver::processEvents();
    EXPECT_FALSE(layout()->displayLink());
    EXPECT_FALSE(layout()->selectedItemIndexPath().isValid());
    EXPECT_FALSE(layout()->currentView());
    const QString at = text(grid->find("12"));
    // The cancelled drag ends with a willEnd/didEnd pair at the item's final place.
    EXPECT_EQ(grid->events.mid(grid->events.size() - 2), QStringList({"willEnd " + at, "didEnd " + at}));
    NumberCell* cell = cellOf("12");
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->isVisible());
    frames(30);
    // No scrolling continues after the cancellation.
    EXPECT_DOUBLE_EQ(cv->contentOffset().y(), offset);

    // The release that follows finds no touch: nothing is selected or moved.
    const QList<QStringList> order = grid->sections;
    release();
    EXPECT_TRUE(grid->selected.isEmpty());
    EXPECT_EQ(grid->sections, order);
    Application::sharedApplication()->simulateBecomeActive();
    lift("14");
    EXPECT_TRUE(layout()->currentView()) << "the next drag works as before";
    release();
}

TEST_F(GridFixture, TapSelectsAndHighlightsWhilePressed)
{
    press(grid->centreOf({1, 3}));
    EXPECT_TRUE(cv->cellForItemAtIndexPath({1, 3})->isHighlighted());
    release();
    EXPECT_FALSE(cv->cellForItemAtIndexPath({1, 3})->isHighlighted());
    EXPECT_EQ(grid->selected, QList<IndexPath>{IndexPath(1, 3)});
    EXPECT_EQ(cv->indexPathsForSelectedItems(), QList<IndexPath>{IndexPath(1, 3)});
}

TEST_F(GridFixture, ScreenshotOfTheGridMidDrag)
{
    lift("5");
    moveTo(grid->centreOf({1, 1}) + QPoint(20, 10), 8);
    TestDriver::processEvents();
    const QString path = screenshotPath("collection-mid-drag.png");
    ASSERT_TRUE(TestDriver::render(window.get(), path));
    const QImage shot(path);
    EXPECT_FALSE(shot.isNull());
    // The floating picture lies over the grid with the number it carries.
    const QRect floating(layout()->currentView()->mapTo(window.get(), QPoint(0, 0)), layout()->currentView()->size());
    EXPECT_TRUE(QRect(QPoint(0, 0), window->size()).contains(floating.center()));
    release();
}

TEST_F(GridFixture, TakingTheLayoutOffStopsAutoScrollAndRemovesItsRecognisers)
{
    QPointer<LongPressGestureRecognizer> longPress = layout()->longPressGestureRecognizer();
    QPointer<TapGestureRecognizer> tap = layout()->singlePressGestureRecognizer();
    ASSERT_TRUE(cv->gestureRecognizers().contains(longPress.data()));
    // The view's own pan, the layout's tap, long press and pan.
    EXPECT_EQ(cv->gestureRecognizers().size(), 4);
    lift("12");
    const QRect viewport(cv->viewport()->mapTo(window.get(), QPoint(0, 0)), cv->viewport()->size());
    moveTo(QPoint(200, viewport.bottom() - 20));
    ASSERT_TRUE(layout()->displayLink());
    QPointer<DisplayLink> link = layout()->displayLink();

    auto* plain = new CollectionViewFlowLayout;
    plain->setItemSize(grid->layout()->itemSize());
    cv->setCollectionViewLayout(plain);
    TestDriver::processEvents();
    EXPECT_FALSE(link) << "auto-scroll stopped";
    const double offset = cv->contentOffset().y();
    frames(20);
    EXPECT_DOUBLE_EQ(cv->contentOffset().y(), offset);
    EXPECT_FALSE(longPress);
    EXPECT_TRUE(tap) << "the tap recogniser stays with the view";
    EXPECT_EQ(cv->gestureRecognizers().size(), 2);
    // Finds nothing named RQCurrentView left inside the collection view.
    EXPECT_FALSE(TestDriver::findByName(QStringLiteral("RQCurrentView"), cv)) << "no picture left floating";
    release();
}

TEST_F(GridFixture, ClosingTheWindowMidDragLeavesNothingRunning)
{
    lift("12");
    const QRect viewport(cv->viewport()->mapTo(window.get(), QPoint(0, 0)), cv->viewport()->size());
    moveTo(QPoint(200, viewport.bottom() - 20));
    QPointer<DisplayLink> link = layout()->displayLink();
    ASSERT_TRUE(link);
    window.reset();
    TestDriver::processEvents();
    frames(30);
    EXPECT_FALSE(link);
    EXPECT_FALSE(QWidget::mouseGrabber());
    // Cleared by hand, since no release is sent once the window is gone.
    pressed = false;
}
