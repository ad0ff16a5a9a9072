#include "platform/foundation/Clock.h"
#include "platform/foundation/Timer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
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
