/*
 * Tests the HelpView guide: the screen size picks which image list it uses, horizontal swipes or
 * wheel notches move its page control, and turning past the last page hides it. The guide then
 * deletes itself once the close animation has run and tells its delegate once. The manual clock
 * keeps that animation from finishing until the test advances it.
 */
#include "core/HelpView.h"

#include "core/JBPageController.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/scrolling/ScrollView.h"
#include "platform/ui/testing/TestDriver.h"

#include <gtest/gtest.h>

using platform::TestDriver;

namespace {

// Counts removal callbacks so the test can prove the delegate hears of the removal exactly once.
struct Removed : HelpViewDelegate {
    int count = 0;
    void helpViewDidRemoveFromSuperView() override { ++count; }
};

} // namespace

TEST(HelpView, ScreenSizePicksTheImageList)
{
    // Only a 320 by 480 point screen picks the older list, and taller screens pick "custom".
    EXPECT_EQ(HelpView::helpListKeyForScreen({320, 480}), "Under iOS5");   // 640 x 960 pixels
    EXPECT_EQ(HelpView::helpListKeyForScreen({320, 568}), "custom");       // 640 x 1136
    EXPECT_EQ(HelpView::helpListKeyForScreen({375, 667}), "custom");
}

TEST(HelpView, SwipingThroughThePagesMovesTheIndicatorAndPastTheLastCloses)
{
    platform::Clock::setManual(0);
    platform::Window window;
    window.makeKeyAndVisible();
    auto* guide = new HelpView(QRectF(QPointF(0, 0), QSizeF(window.size())));
    Removed removed;
    guide->setDelegate(&removed);
    guide->showHelpViewAnimtaion();
    ASSERT_EQ(guide->imageArray().size(), 3);

    const int w = window.width();
    const int y = window.height() / 2;
    // Each swipe runs across almost the whole width at mid-height, so each one turns exactly one
    // page.
    auto swipeLeft = [&] { TestDriver::swipe(&window, {w - 20, y}, {20, y}); TestDriver::processEvents(); };
    auto swipeRight = [&] { TestDriver::swipe(&window, {20, y}, {w - 20, y}); TestDriver::processEvents(); };

    swipeLeft();
    swipeLeft();
    EXPECT_EQ(guide->pageControl()->currentPage(), 2);
    swipeRight();
    EXPECT_EQ(guide->pageControl()->currentPage(), 1);
    EXPECT_TRUE(guide->isVisible());

    // QPointer goes null when the guide deletes itself, so deletion can be checked without
    // touching freed memory.
    QPointer<HelpView> alive(guide);
    swipeLeft();
    swipeLeft(); // past the last page
    EXPECT_FALSE(guide->isVisible());
    // 250 ms lets the hide animation finish and the deletion run.
    platform::Clock::advance(250);
    TestDriver::processEvents();
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(removed.count, 1);
}

// With a mouse wheel the guide turns a page a notch, and turning on past the
// last page closes it, as a drag past it does.
TEST(HelpView, WheelTurnsThePagesAndPastTheLastCloses)
{
    platform::Clock::setManual(0);
    platform::Window window;
    window.makeKeyAndVisible();
    auto* guide = new HelpView(QRectF(QPointF(0, 0), QSizeF(window.size())));
    guide->showHelpViewAnimtaion();
    ASSERT_EQ(guide->imageArray().size(), 3);
    QPointer<HelpView> alive(guide);
    const QPoint middle(window.width() / 2, window.height() / 2);
    auto turn = [&](int angle) {
        TestDriver::wheel(&window, middle, {0, angle});
        platform::Clock::advance(300);
    };

    turn(-120);
    turn(-120);
    EXPECT_EQ(guide->pageControl()->currentPage(), 2);
    turn(120);
    EXPECT_EQ(guide->pageControl()->currentPage(), 1);
    turn(-120);
    ASSERT_TRUE(guide->isVisible());
    turn(-120);   // past the last page
    // Checks alive first, because the guide may already be deleted by this point.
    EXPECT_FALSE(alive && alive->isVisible());
    platform::Clock::advance(250);
    TestDriver::processEvents();
    EXPECT_TRUE(alive.isNull());
    platform::Clock::reset();
}
