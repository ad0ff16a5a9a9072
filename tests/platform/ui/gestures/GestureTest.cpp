/*
 * Tests tap, pan and long-press recognisers and the display link, with a manual Clock so that
 * timed behaviour moves only when the test advances it. TestDriver synthesises mouse presses,
 * moves and releases on the window. The recognisers sit on one view, and each of their actions
 * writes "name state" to a shared log. Most cases compare that log with the expected sequence of
 * states.
 */
#include "platform/foundation/Clock.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/gestures/LongPressGestureRecognizer.h"
#include "platform/ui/gestures/PanGestureRecognizer.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/kernel/DisplayLink.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/testing/TestDriver.h"

#include <QPointer>
#include <gtest/gtest.h>
#include <memory>

using namespace platform;

namespace {

// A window with one view that carries the recognisers under test; every
// action writes "name state" to the log.
struct GestureFixture : testing::Test {
    // Destroyed in TearDown before the clock goes back to real time.
    std::unique_ptr<Window> window;
    // Created with the window as its parent and never deleted here.
    View* pad = nullptr;
    QStringList log;

    void SetUp() override
    {
        // Starts from a fixed time, so long-press delays pass only through Clock::advance.
        Clock::setManual(1'000'000);
        window = std::make_unique<Window>();
        window->makeKeyAndVisible();
        pad = new View(window.get());
        // The pad's top is at 100 in the window, which at() adds back: at(100, 100) is the window
        // point (100, 200).
        pad->setGeometry(0, 100, 375, 400);
        pad->show();
        TestDriver::processEvents();
    }
    void TearDown() override
    {
        window.reset();
        Clock::reset();
    }
    template <class T> T* add(const QString& name)
    {
        // Every state change reaches this action, giving entries such as "pan began".
        auto* r = new T([this, name](GestureRecognizer* g) {
            log << name + " " + GestureRecognizer::stateName(g->state());
        });
        GestureRecognizer::addToView(pad, r);
        return r;
    }
    // Turns a point in the pad into a point in the window.
    QPoint at(int x, int y) const { return QPoint(x, 100 + y); }
};

}

// The pointer moves halfway, then the full distance right, then down by a quarter of it. At 6 that
// is x+3, x+6, then one point down, which is still a tap. At 40 the first move, 20 points, begins
// a pan and the next two change it.
TEST_F(GestureFixture, ATouchThatMovesIsAPanNotATap)
{
    struct Case {
        int distance;
        QStringList expected;
    };
    const Case cases[] = {
        {0, {"tap ended"}},
        {6, {"tap ended"}},                  // a few points of wobble still taps
        {40, {"pan began", "pan changed", "pan changed", "pan ended"}},
    };
    add<TapGestureRecognizer>("tap");
    add<PanGestureRecognizer>("pan");
    for (const Case& c : cases) {
        log.clear();
        TestDriver::mousePress(window.get(), at(100, 100));
        TestDriver::mouseMove(window.get(), at(100 + c.distance / 2, 100));
        TestDriver::mouseMove(window.get(), at(100 + c.distance, 100));
        TestDriver::mouseMove(window.get(), at(100 + c.distance, 100 + c.distance / 4));
        TestDriver::mouseRelease(window.get(), at(100 + c.distance, 100 + c.distance / 4));
        EXPECT_EQ(log, c.expected) << c.distance;
    }
}

TEST_F(GestureFixture, PanTranslationFollowsThePointerFromThePress)
{
    auto* pan = add<PanGestureRecognizer>("pan");
    QList<QPointF> seen;
    pan->addTarget([&](GestureRecognizer*) { seen << pan->translationInView(pad); });
    // Four steps from pad point (50, 50) to (250, 350). The last translation is the end point
    // minus the press point.
    TestDriver::swipe(window.get(), at(50, 50), at(250, 350), 4);
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.last(), QPointF(200, 300));
    EXPECT_EQ(pan->state(), GestureRecognizerState::Possible) << "ready for the next touch";
}

namespace {

// Lets every pair of recognisers recognise together, so that only the
// failure requirement orders them.
struct Together : GestureRecognizerDelegate {
    // Always true, so simultaneity never blocks the tap; only requireGestureRecognizerToFail can.
    bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer*,
                                                                            GestureRecognizer*) override
    {
        return true;
    }
};

}

TEST_F(GestureFixture, RequireToFailHoldsTheTapUntilTheLongPressHasFailed)
{
    Together together;
    auto* tap = add<TapGestureRecognizer>("tap");
    auto* longPress = add<LongPressGestureRecognizer>("long");
    tap->setDelegate(&together);
    longPress->setDelegate(&together);
    QStringList order;
    // Records the long press's state at the moment the tap fires.
    tap->addTarget([&](GestureRecognizer*) {
        order << QString("tap while long ") + GestureRecognizer::stateName(longPress->state());
    });
    // Free to recognise together, a held press is both a long press and a tap.
    TestDriver::longPressAt(window.get(), at(100, 100), 0.6);
    // Held 0.6 s, the long press begins at 0.5 s and ends on release, and the tap also ends then.
    EXPECT_EQ(log, QStringList({"long began", "long ended", "tap ended"}));

    tap->requireGestureRecognizerToFail(longPress);
    order.clear();
    log.clear();
    TestDriver::mousePress(window.get(), at(100, 100));
    // 300 ms is under the long press's half second, so the waiting tap reports nothing yet.
    Clock::advance(300);
    EXPECT_TRUE(log.isEmpty());
    TestDriver::mouseRelease(window.get(), at(100, 100));
    EXPECT_EQ(log, QStringList{"tap ended"});
    // On release the long press fails first, and only then does the tap end.
    EXPECT_EQ(order, QStringList{"tap while long failed"});

    // Held: the long press recognises and the waiting tap fails, though the
    // two could recognise together.
    log.clear();
    // This time the long press recognises, so the tap that depends on its failure fails and logs
    // nothing.
    TestDriver::longPressAt(window.get(), at(100, 100), 0.6);
    EXPECT_EQ(log, QStringList({"long began", "long ended"}));
}

TEST_F(GestureFixture, LongPressNeedsHalfASecondWithoutMoving)
{
    auto* longPress = add<LongPressGestureRecognizer>("long");
    EXPECT_DOUBLE_EQ(longPress->minimumPressDuration(), 0.5);
    TestDriver::mousePress(window.get(), at(100, 100));
    // One millisecond short of the minimum; the next millisecond begins it at exactly 0.5 s.
    Clock::advance(499);
    EXPECT_TRUE(log.isEmpty());
    Clock::advance(1);
    EXPECT_EQ(log, QStringList{"long began"});
    // Once begun, a 60-point move changes the gesture instead of failing it.
    TestDriver::mouseMove(window.get(), at(160, 100));
    TestDriver::mouseRelease(window.get(), at(160, 100));
    EXPECT_EQ(log, QStringList({"long began", "long changed", "long ended"}));

    log.clear();
    TestDriver::mousePress(window.get(), at(100, 100));
    // 15 points of movement before the time is up makes it fail silently.
    TestDriver::mouseMove(window.get(), at(115, 100));
    Clock::advance(600);
    TestDriver::mouseRelease(window.get(), at(115, 100));
    EXPECT_TRUE(log.isEmpty()) << "moved too far before the time was up";
}

TEST_F(GestureFixture, DisablingARecogniserMidGestureCancelsIt)
{
    auto* pan = add<PanGestureRecognizer>("pan");
    TestDriver::mousePress(window.get(), at(100, 100));
    TestDriver::mouseMove(window.get(), at(100, 150));
    ASSERT_EQ(log, QStringList{"pan began"});
    // Disabling a begun recogniser cancels it at once, and the rest of that touch is ignored.
    pan->setEnabled(false);
    EXPECT_EQ(log, QStringList({"pan began", "pan cancelled"}));
    TestDriver::mouseMove(window.get(), at(100, 200));
    TestDriver::mouseRelease(window.get(), at(100, 200));
    EXPECT_EQ(log.size(), 2) << "nothing more from this touch";

    // Enabled again it takes the next touch only.
    pan->setEnabled(true);
    // log.mid(2) skips the began and cancelled entries of the earlier touch.
    TestDriver::swipe(window.get(), at(100, 100), at(100, 200), 2);
    EXPECT_EQ(log.mid(2), QStringList({"pan began", "pan changed", "pan ended"}));

    // Turned off before it recognised, it simply fails.
    log.clear();
    auto* longPress = add<LongPressGestureRecognizer>("long");
    TestDriver::mousePress(window.get(), at(100, 100));
    // Disabled while still possible, it fails, and a failure calls no action.
    longPress->setEnabled(false);
    Clock::advance(600);
    TestDriver::mouseRelease(window.get(), at(100, 100));
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(GestureFixture, TheViewKeepsTheTouchWhenTheChildItBeganOnHides)
{
    auto* child = new View(pad);
    child->setGeometry(50, 50, 100, 100);
    child->show();
    add<PanGestureRecognizer>("pan");
    // The press lands in the child (50 to 150 in the pad) before the child hides.
    TestDriver::mousePress(window.get(), at(100, 100));
    child->hide();
    TestDriver::mouseMove(window.get(), at(100, 200));
    TestDriver::mouseRelease(window.get(), at(100, 200));
    EXPECT_EQ(log, QStringList({"pan began", "pan ended"}));
}

// A view may go away in the handler that ends its touch (a row that removes
// its table): nothing of it is touched afterwards.
TEST_F(GestureFixture, AViewMayDeleteItselfWhenItsTouchEnds)
{
    // Deletes its own view from inside touchesEnded. The QPointer turns null, so the test can see
    // the view is gone.
    struct SelfDeleting : TouchResponder {
        QPointer<View> view;
        void touchesEnded(const QPointF&) override { delete view.data(); }
    };
    auto* view = new View(pad);
    view->setGeometry(0, 0, 200, 200);
    view->show();
    SelfDeleting responder;
    responder.view = view;
    GestureRecognizer::setTouchResponder(view, &responder);
    EXPECT_TRUE(TestDriver::tapAt(window.get(), at(100, 100)));
    EXPECT_TRUE(responder.view.isNull());
    // Touches still work after it.
    add<TapGestureRecognizer>("tap");
    // (300, 300) lies outside the deleted view's 200-point square, on the pad itself.
    EXPECT_TRUE(TestDriver::tapAt(window.get(), at(300, 300)));
    EXPECT_EQ(log, QStringList({"tap ended"}));
}

// A recogniser never eats its view's click: the view has the touch while
// the recogniser decides, and loses it only to one that recognises and
// cancels the view's touches.
TEST_F(GestureFixture, AButtonWithARecogniserStillClicksUntilTheRecogniserRecognises)
{
    enum Gesture { Click, LongPress, Drag };
    enum Kind { Long, Tap, Pan };
    struct Case {
        const char* name;
        Kind kind;
        bool cancels;
        Gesture gesture;
        int clicks;
        QStringList recognised;
    };
    // A long press or pan that fails leaves the click alone. A tap recognises on release and, when
    // it cancels touches, takes the click away.
    const Case cases[] = {
        {"long press, a click", Long, true, Click, 1, {}},
        {"long press, held", Long, true, LongPress, 0, {"r began", "r ended"}},
        {"long press not cancelling, held", Long, false, LongPress, 1, {"r began", "r ended"}},
        {"pan, a click", Pan, true, Click, 1, {}},
        {"pan, a drag inside", Pan, true, Drag, 0, {"r began", "r changed", "r ended"}},
        {"tap, a click", Tap, true, Click, 0, {"r ended"}},
        {"tap not cancelling, a click", Tap, false, Click, 1, {"r ended"}},
    };
    for (const Case& c : cases) {
        auto* button = new Button(Button::Custom, pad);
        button->setGeometry(50, 50, 200, 100);
        button->show();
        int clicks = 0;
        button->addTarget([&clicks] { ++clicks; });
        GestureRecognizer* r = nullptr;
        // Every case logs under the same name "r".
        const auto act = [this](GestureRecognizer* g) { log << QStringLiteral("r ") + GestureRecognizer::stateName(g->state()); };
        switch (c.kind) {
        case Long: r = new LongPressGestureRecognizer(act); break;
        case Tap: r = new TapGestureRecognizer(act); break;
        case Pan: r = new PanGestureRecognizer(act); break;
        }
        // Whether recognising cancels the button's own touch, and so its click.
        r->setCancelsTouchesInView(c.cancels);
        GestureRecognizer::addToView(button, r);
        log.clear();
        switch (c.gesture) {
        case Click: TestDriver::tap(button); break;
        case LongPress: TestDriver::longPress(button, 0.6); break;
        // Starts and ends inside the button, which spans pad points 50 to 250 across and 50 to 150
        // down.
        case Drag: TestDriver::swipe(window.get(), at(80, 80), at(200, 120), 2); break;
        }
        EXPECT_EQ(clicks, c.clicks) << c.name;
        EXPECT_EQ(log, c.recognised) << c.name;
        // A cancelled touch must still release the button's pressed state.
        EXPECT_FALSE(button->isDown()) << c.name << ": no pressed look left behind";
        // Deleting the button also removes its recogniser before the next case.
        delete button;
    }
}

TEST(DisplayLinkTest, StepsSixtyFramesASecondOnTheAppClockUntilInvalidated)
{
    // The link's timestamps are app-clock seconds: the first frame comes a sixtieth of a second
    // after 5 s, at 5.017 to the millisecond.
    Clock::setManual(5'000);
    QObject context;
    QList<double> stamps;
    QPointer<DisplayLink> link = DisplayLink::create(&context, [&](DisplayLink* l) { stamps << l->timestamp(); });
    Clock::advance(1000);
    // One second gives 60 frames, the last at exactly 6.0.
    EXPECT_EQ(stamps.size(), 60);
    EXPECT_DOUBLE_EQ(stamps.first(), 5.017);
    EXPECT_DOUBLE_EQ(stamps.last(), 6.0);
    link->setPaused(true);
    // No frames while paused.
    Clock::advance(500);
    EXPECT_EQ(stamps.size(), 60);
    link->setPaused(false);
    Clock::advance(50);
    // After unpausing, 50 ms holds three sixtieths of a second, so three more frames.
    EXPECT_EQ(stamps.size(), 63);
    // Invalidated, the link stops for good, even as the clock keeps moving.
    link->invalidate();
    Clock::advance(1000);
    EXPECT_EQ(stamps.size(), 63);
    Clock::reset();
}
