#include "platform/foundation/Timer.h"

#include "platform/foundation/Clock.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

namespace {

// A thousand years: longer waits never end, and every sum below stays in range.
constexpr double kLongestWaitMSecs = 1000.0 * 366 * 86400 * 1000;
// The longest step given to Qt, well inside its int of milliseconds.
constexpr int kLongestStepMSecs = 7 * 86400 * 1000;

} // namespace

// Timers waiting on the manual clock, in no particular order.
struct ManualTimers {
    static std::vector<Timer*>& list()
    {
        static std::vector<Timer*> timers;
        return timers;
    }
    static void add(Timer* t) { list().push_back(t); }
    static void remove(Timer* t)
    {
        auto& l = list();
        l.erase(std::remove(l.begin(), l.end(), t), l.end());
    }
    // Earliest timer due at or before `until`; ties go to the one scheduled first.
    static Timer* nextDue(qint64 until)
    {
        Timer* best = nullptr;
        for (Timer* t : list()) {
            if (t->m_dueMSecs <= until && (!best || t->m_dueMSecs < best->m_dueMSecs))
                best = t;
        }
        return best;
    }
    static void fireDue(Timer* t)
    {
        if (t->m_repeats) {
            t->m_dueMSecs += qMax<qint64>(1, t->intervalMSecs());
            t->m_fn();
        } else {
            t->fire();
        }
    }
};

Timer* Timer::nextManualDue(qint64 until)
{
    return ManualTimers::nextDue(until);
}

void Timer::fireManual(Timer* timer)
{
    ManualTimers::fireDue(timer);
}

Timer::Timer(double seconds, bool repeats, std::function<void()> fn)
    : m_seconds(seconds), m_repeats(repeats), m_fn(std::move(fn))
{
}

Timer::~Timer()
{
    ManualTimers::remove(this);
}

QPointer<Timer> Timer::scheduled(double seconds, bool repeats, QObject* context,
                                 std::function<void()> fn)
{
    auto* timer = new Timer(qMax(0.0, seconds), repeats, std::move(fn));
    if (context)
        timer->setParent(context);
    timer->start();
    return timer;
}

qint64 Timer::intervalMSecs() const
{
    const double ms = m_seconds * 1000;
    // Not a number counts as no wait.
    if (!(ms > 0))
        return 0;
    return static_cast<qint64>(std::min(ms, kLongestWaitMSecs));
}

void Timer::start()
{
    const qint64 ms = intervalMSecs();
    if (Clock::isManual()) {
        m_dueMSecs = Clock::nowMSecs() + ms;
        ManualTimers::add(this);
        return;
    }
    m_qtimer = new QTimer(this);
    m_qtimer->setTimerType(Qt::PreciseTimer);
    m_qtimer->setSingleShot(true);
    connect(m_qtimer, &QTimer::timeout, this, [this] { stepEnded(); });
    m_leftMSecs = ms / Clock::speed();
    armStep();
}

void Timer::armStep()
{
    m_stepMSecs = static_cast<int>(std::clamp(std::ceil(m_leftMSecs), 0.0, double(kLongestStepMSecs)));
    m_qtimer->start(m_stepMSecs);
}

void Timer::stepEnded()
{
    m_leftMSecs -= m_stepMSecs;
    if (m_leftMSecs > 0) {
        armStep();
        return;
    }
    if (!m_repeats) {
        fire();
        return;
    }
    // The next period is armed before the call, which may invalidate the timer.
    m_leftMSecs = intervalMSecs() / Clock::speed();
    armStep();
    m_fn();
}

void Timer::fire()
{
    if (!m_valid)
        return;
    if (m_repeats) {
        m_fn();
        return;
    }
    // A one-shot timer ends before its call runs, so the call may start a new one.
    auto fn = std::move(m_fn);
    invalidate();
    fn();
}

void Timer::invalidate()
{
    if (!m_valid)
        return;
    m_valid = false;
    ManualTimers::remove(this);
    if (m_qtimer)
        m_qtimer->stop();
    deleteLater();
}

} // namespace platform
