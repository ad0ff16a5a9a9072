#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/ui/controls/StatusBarView.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/testing/TestDriver.h"

#include <QDateTime>
#include <QWindow>

using namespace platform;

namespace {

// Counts the paints of one widget.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

qint64 utc(int h, int m, int s, int ms)
{
    return QDateTime(QDate(2024, 3, 1), QTime(h, m, s, ms), QTimeZone::utc()).toMSecsSinceEpoch();
}

} // namespace

// The clock turns over on the minute by itself, with nothing else repainting
// the window, and never drifts from the minute boundary.
TEST(StatusBarClock, TurnsOverOnTheMinuteWithoutOtherRepaints)
{
    Clock::setTimeZone(QTimeZone::utc());
    Clock::setManual(utc(9, 59, 59, 500));
    {
        Window window;
        window.makeKeyAndVisible();
        TestDriver::processEvents();
        StatusBarView* bar = window.statusBar();
        PaintCounter counter;
        bar->installEventFilter(&counter);
        EXPECT_EQ(bar->timeText().toStdString(), "09:59");

        const struct {
            qint64 advance;
            const char* shows;
            bool repainted;
        } steps[] = {
            {499, "09:59", false},
            {1, "10:00", true},
            {59'999, "10:00", false},
            {1, "10:01", true},
            {3 * 3'600'000 + 30'000, "13:01", true},   // hours pass at once, as after a sleep
            {30'000, "13:02", true},
        };
        for (const auto& step : steps) {
            const int before = counter.paints;
            Clock::advance(step.advance);
            TestDriver::processEvents();
            EXPECT_EQ(bar->timeText().toStdString(), step.shows);
            EXPECT_EQ(counter.paints > before, step.repainted) << step.shows;
        }
        EXPECT_EQ(bar->accessibleName().toStdString(), "13:02");
    }
    Clock::reset();
    Clock::setTimeZone(QTimeZone::systemTimeZone());
}

TEST(PhoneWindow, IsTitledWithTheDisplayNameAndKeepsItsPhoneSize)
{
    Window window;
    window.makeKeyAndVisible();
    TestDriver::processEvents();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("校园通"));
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);

    // Maximising (the offscreen platform fills its screen) and a resize that
    // the window system forces both end at the phone size again.
    window.showMaximized();
    TestDriver::processEvents();
    TestDriver::processEvents();
    EXPECT_EQ(window.size(), QSize(375, 667));
    EXPECT_FALSE(window.windowState() & Qt::WindowMaximized);

    window.windowHandle()->resize(800, 900);
    TestDriver::processEvents();
    TestDriver::processEvents();
    EXPECT_EQ(window.size(), QSize(375, 667));
    EXPECT_EQ(window.statusBar()->width(), 375);
}
