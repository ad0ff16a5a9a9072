#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/scrolling/ScrollView.h"
#include "platform/ui/scrolling/WheelScroll.h"
#include "platform/ui/testing/TestDriver.h"

#include <QApplication>
#include <algorithm>
#include <functional>

using namespace platform;

namespace {

// A scroll view filling a window, over content of the given size.
struct ScrollScreen {
    Window window;
    ScrollView* scroll = new ScrollView(&window);
    explicit ScrollScreen(const QSizeF& content)
    {
        window.makeKeyAndVisible();
        scroll->setFrame(QRectF(0, 0, window.width(), window.height()));
        scroll->setShowsHorizontalScrollIndicator(false);
        scroll->setShowsVerticalScrollIndicator(false);
        scroll->setContentSize(content);
        scroll->show();
    }
    QPoint middle() const { return QPoint(window.width() / 2, window.height() / 2); }
};

double notch()
{
    return QApplication::wheelScrollLines() * kWheelPointsPerLine;
}

} // namespace

// The wheel and the touchpad move the content as a drag of that length
// would, and stop at both ends.
TEST(ScrollInput, WheelAndTouchpadScrollWithinTheEnds)
{
    ScrollScreen s(QSizeF(375, 2000));
    const double end = 2000 - s.window.height();
    struct Step {
        const char* what;
        std::function<void()> input;
        QPointF offset;
    };
    const Step steps[] = {
        {"notch down", [&] { TestDriver::wheel(&s.window, s.middle(), {0, -120}); }, {0, notch()}},
        {"touchpad down", [&] { TestDriver::wheelPixels(&s.window, s.middle(), {0, -75}); }, {0, notch() + 75}},
        {"notch up", [&] { TestDriver::wheel(&s.window, s.middle(), {0, 120}); }, {0, 75}},
        {"past the top", [&] { TestDriver::wheel(&s.window, s.middle(), {0, 120 * 20}); }, {0, 0}},
        {"past the end", [&] { TestDriver::wheelPixels(&s.window, s.middle(), {0, -5000}); }, {0, end}},
        {"sideways, nothing to scroll", [&] { TestDriver::wheel(&s.window, s.middle(), {-120, 0}); }, {0, end}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.input();
        EXPECT_EQ(s.scroll->contentOffset(), step.offset);
    }
    // A drag goes the same way: the content follows the pointer.
    TestDriver::swipe(&s.window, s.middle(), s.middle() + QPoint(0, 100));
    EXPECT_EQ(s.scroll->contentOffset(), QPointF(0, end - 100));
}

// Content that only scrolls sideways takes the upright wheel sideways.
TEST(ScrollInput, UprightWheelScrollsSidewaysContent)
{
    ScrollScreen s(QSizeF(375 * 3, 667));
    TestDriver::wheel(&s.window, s.middle(), {0, -120});
    EXPECT_EQ(s.scroll->contentOffset(), QPointF(notch(), 0));
    TestDriver::wheel(&s.window, s.middle(), {0, 240});
    EXPECT_EQ(s.scroll->contentOffset(), QPointF(0, 0));
}

// Paged: a notch turns one page, a flick's further notches are let go for a
// moment, and a touchpad stroke settles as a drag's release would.
TEST(ScrollInput, PagedContentTurnsOnePageAWheelTurn)
{
    Clock::setManual(0);
    ScrollScreen s(QSizeF(375 * 3, 667));
    s.scroll->setPagingEnabled(true);
    int pagesSettled = 0;
    QObject::connect(s.scroll, &ScrollView::didEndDecelerating, [&] { ++pagesSettled; });

    TestDriver::wheel(&s.window, s.middle(), {0, -120});
    EXPECT_EQ(s.scroll->contentOffset(), QPointF(375, 0));
    TestDriver::wheel(&s.window, s.middle(), {0, -120});   // the same flick
    EXPECT_EQ(s.scroll->contentOffset(), QPointF(375, 0));
    Clock::advance(300);
    // Small steps of a smooth wheel add up to a notch.
    for (int i = 0; i < 4; ++i)
        TestDriver::wheel(&s.window, s.middle(), {0, -30});
    EXPECT_EQ(s.scroll->contentOffset(), QPointF(750, 0));
    Clock::advance(300);
    TestDriver::wheel(&s.window, s.middle(), {0, -120});
    EXPECT_EQ(s.scroll->contentOffset(), QPointF(750, 0)) << "the last page stays";
    Clock::advance(300);

    TestDriver::wheelPixels(&s.window, s.middle(), {30, 0});    // too short a stroke
    EXPECT_EQ(s.scroll->contentOffset(), QPointF(750, 0));
    TestDriver::wheelPixels(&s.window, s.middle(), {120, 0});
    EXPECT_EQ(s.scroll->contentOffset(), QPointF(375, 0));
    EXPECT_EQ(pagesSettled, 5);
    Clock::reset();
}

// The scroll callbacks see the content arrive at the top by wheel as a drag
// shows it: the offsets on the way (a conversation asks for older messages
// between 0 and 44), and at the top a further turn pulls what lies above
// into view and lets go, as a short drag does.
TEST(ScrollInput, TheWheelShowsTheOffsetsOnTheWayAndPullsAtTheTop)
{
    ScrollScreen s(QSizeF(375, 2000));
    QList<double> seen;
    QStringList drags;
    QObject::connect(s.scroll, &ScrollView::didScroll, [&] { seen << s.scroll->contentOffset().y(); });
    QObject::connect(s.scroll, &ScrollView::willBeginDragging, [&] { drags << "begin"; });
    QObject::connect(s.scroll, &ScrollView::didEndDragging, [&] { drags << "end"; });
    s.scroll->setContentOffset(QPointF(0, notch()));
    seen.clear();
    TestDriver::wheel(&s.window, s.middle(), {0, 120});
    EXPECT_EQ(s.scroll->contentOffset(), QPointF(0, 0));
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](double y) { return y > 0 && y < 44; })) << seen.size();
    EXPECT_TRUE(drags.isEmpty()) << "a turn inside the ends is no drag";

    seen.clear();
    TestDriver::wheel(&s.window, s.middle(), {0, 120});
    EXPECT_EQ(drags, QStringList({"begin", "end"}));
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_LT(*std::min_element(seen.begin(), seen.end()), 0) << "pulled past the top";
    EXPECT_TRUE(TestDriver::waitUntil([&] { return s.scroll->contentOffset() == QPointF(0, 0); }))
        << "and back";
}

// A view that cannot scroll passes the wheel to the one around it (a banner
// of one picture, whose pager is off, inside the scrolling home).
TEST(ScrollInput, AViewThatCannotScrollPassesTheWheelOn)
{
    ScrollScreen s(QSizeF(375, 2000));
    auto* banner = new ScrollView(s.scroll->contentView());
    banner->setFrame(QRectF(0, 0, 375, 200));
    banner->setContentSize(QSizeF(375, 200));
    banner->setPagingEnabled(true);
    banner->setScrollEnabled(false);
    banner->show();
    TestDriver::processEvents();
    TestDriver::wheel(&s.window, QPoint(187, 100), {0, -120});
    EXPECT_EQ(s.scroll->contentOffset(), QPointF(0, notch()));
    banner->setScrollEnabled(true);     // enabled, but one page: nothing to scroll either
    TestDriver::wheel(&s.window, QPoint(187, 100 - int(notch())), {0, -120});
    EXPECT_EQ(s.scroll->contentOffset(), QPointF(0, 2 * notch()));
}
