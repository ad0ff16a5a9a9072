#include "platform/foundation/Clock.h"
#include "platform/foundation/ClockEvents.h"
#include "platform/foundation/Timer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimeZone>
#include <cmath>
#include <QObject>
#include <memory>

#include "tests/support/TestSupport.h"

using platform::Clock;

TEST(Timer, ManualClockFiresALongDelayAtOnceAndInOrder)
{
    Clock::setManual(1'000'000);
    QElapsedTimer real;
    real.start();
    QStringList fired;
    platform::after(4.0, nullptr, [&] { fired << "switch"; });
    platform::after(1.5, nullptr, [&] { fired << QStringLiteral("toast@%1").arg(Clock::nowMSecs()); });

    Clock::advance(3'999);
    EXPECT_EQ(fired, QStringList{"toast@1001500"});
    Clock::advance(1);
    EXPECT_EQ(fired, (QStringList{"toast@1001500", "switch"}));
    EXPECT_EQ(Clock::nowMSecs(), 1'004'000);
    EXPECT_LT(real.elapsed(), 1000);
}

TEST(Timer, RepeatingTimerAndInvalidate)
{
    Clock::setManual(0);
    int ticks = 0;
    QPointer<platform::Timer> timer = platform::every(1.0, nullptr, [&] { ++ticks; });
    Clock::advance(60'000);
    EXPECT_EQ(ticks, 60);
    timer->invalidate();
    Clock::advance(5'000);
    EXPECT_EQ(ticks, 60);
}

TEST(Timer, ContextGoneTakesThePendingCallAlong)
{
    Clock::setManual(0);
    bool fired = false;
    auto owner = std::make_unique<QObject>();
    platform::after(2.0, owner.get(), [&] { fired = true; });
    owner.reset();
    Clock::advance(10'000);
    EXPECT_FALSE(fired);
}

TEST(Timer, CallScheduledFromACallFiresInTheSameStep)
{
    Clock::setManual(0);
    QList<qint64> at;
    platform::after(1.0, nullptr, [&] {
        at << Clock::nowMSecs();
        platform::after(1.0, nullptr, [&] { at << Clock::nowMSecs(); });
    });
    Clock::advance(5'000);
    EXPECT_EQ(at, (QList<qint64>{1000, 2000}));
}

TEST(Timer, SpeededUpRealClockShortensDelays)
{
    Clock::setSpeed(100.0);
    const qint64 start = Clock::nowMSecs();
    bool fired = false;
    QElapsedTimer real;
    real.start();
    platform::after(4.0, nullptr, [&] { fired = true; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return fired; }, 2000));
    EXPECT_LT(real.elapsed(), 1000);
    EXPECT_GE(Clock::nowMSecs() - start, 4000);
    Clock::reset();
}

// Waits longer than Qt takes in one timer (an int of milliseconds, about 24.8
// days): a reminder weeks or a year ahead is armed on the real clock as it
// is, and comes due at its date, not earlier, when time runs.
TEST(Timer, WaitsBeyondQtsRangeAreArmedAndComeDue)
{
    const double day = 86400;
    for (const double days : {25.0, 400.0}) {
        SCOPED_TRACE(days);
        Clock::reset();
        bool fired = false;
        // A refused timer makes Qt print a warning, which fails the test.
        QPointer<platform::Timer> timer = platform::after(days * day, nullptr, [&] { fired = true; });
        testsupport::processEventsFor(20);
        ASSERT_TRUE(timer);
        EXPECT_TRUE(timer->isValid());
        EXPECT_FALSE(fired);
        timer->invalidate();

        // The same wait with time running so fast that it passes in about a
        // third of a second.
        Clock::setSpeed(days * day / 0.3);
        const qint64 start = Clock::nowMSecs();
        qint64 firedAt = 0;
        platform::after(days * day, nullptr, [&] { firedAt = Clock::nowMSecs(); });
        ASSERT_TRUE(testsupport::waitUntil([&] { return firedAt != 0; }, 5000));
        EXPECT_GE(firedAt - start, qint64(days * day * 1000));
    }
    // Past what any clock reaches, and not a number: never and at once.
    Clock::reset();
    bool never = false;
    bool atOnce = false;
    QPointer<platform::Timer> endless = platform::after(1e300, nullptr, [&] { never = true; });
    platform::after(std::nan(""), nullptr, [&] { atOnce = true; });
    testsupport::processEventsFor(20);
    EXPECT_FALSE(never);
    EXPECT_TRUE(atOnce);
    endless->invalidate();
    Clock::reset();
}

// A zone the system moves to while the app runs is followed, and the change
// is told; a zone a test fixes stays until it is cleared.
TEST(Clock, FollowsTheSystemZoneWhenItChanges)
{
    const QByteArray before = qgetenv("TZ");
    Clock::setTimeZone(QTimeZone());
    qputenv("TZ", "Asia/Shanghai");
    platform::ClockEvents::refreshTimeZone();
    ASSERT_EQ(Clock::timeZone().id(), QByteArray("Asia/Shanghai"));
    int told = 0;
    QObject context;
    QObject::connect(platform::ClockEvents::shared(), &platform::ClockEvents::timeZoneChanged, &context, [&] { ++told; });

    qputenv("TZ", "Europe/Berlin");
    platform::ClockEvents::refreshTimeZone();
    EXPECT_EQ(Clock::timeZone().id(), QByteArray("Europe/Berlin"));
    EXPECT_EQ(Clock::currentDateTime().timeZone().id(), QByteArray("Europe/Berlin"));
    EXPECT_EQ(told, 1);
    platform::ClockEvents::refreshTimeZone();
    EXPECT_EQ(told, 1);

    Clock::setTimeZone(QTimeZone(8 * 3600));
    qputenv("TZ", "UTC");
    platform::ClockEvents::refreshTimeZone();
    EXPECT_EQ(Clock::timeZone(), QTimeZone(8 * 3600));

    if (before.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", before);
    Clock::setTimeZone(QTimeZone());
    platform::ClockEvents::refreshTimeZone();
}
