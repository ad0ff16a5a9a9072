#include "platform/foundation/Clock.h"

#include "platform/foundation/ClockEvents.h"
#include "platform/foundation/Timer.h"

#include <QElapsedTimer>
#include <QMutex>

namespace platform {

namespace {

struct ClockState {
    bool manual = false;
    qint64 manualMSecs = 0;
    double speed = 1.0;
    // Speeded-up real time: now = base + (elapsed since base) * speed.
    qint64 baseMSecs = 0;
    QElapsedTimer elapsed;
    QTimeZone zone;                        // fixed by a test; invalid: the system's
    // The system's zone as last read; workers read it too.
    QMutex zoneLock;
    QTimeZone systemZone = QTimeZone::systemTimeZone();
    QElapsedTimer sinceZoneRead;
};

ClockState& state()
{
    static ClockState s;
    return s;
}

} // namespace

qint64 Clock::nowMSecs()
{
    ClockState& s = state();
    if (s.manual)
        return s.manualMSecs;
    if (s.speed == 1.0)
        return QDateTime::currentMSecsSinceEpoch();
    return s.baseMSecs + static_cast<qint64>(s.elapsed.elapsed() * s.speed);
}

double Clock::now()
{
    ClockState& s = state();
    if (s.manual)
        return s.manualMSecs / 1000.0;
    if (s.speed == 1.0)
        return QDateTime::currentMSecsSinceEpoch() / 1000.0;
    return (s.baseMSecs + s.elapsed.nsecsElapsed() / 1e6 * s.speed) / 1000.0;
}

QDateTime Clock::currentDateTime()
{
    return QDateTime::fromMSecsSinceEpoch(nowMSecs(), timeZone());
}

QTimeZone Clock::timeZone()
{
    ClockState& s = state();
    if (s.zone.isValid())
        return s.zone;
    // Read again at most once a second, as it is asked often (see ClockEvents).
    {
        QMutexLocker lock(&s.zoneLock);
        if (s.sinceZoneRead.isValid() && s.sinceZoneRead.elapsed() < 1000)
            return s.systemZone;
    }
    ClockEvents::refreshTimeZone();
    QMutexLocker lock(&s.zoneLock);
    return s.systemZone;
}

// With the zone's state, which is Clock's.
void ClockEvents::refreshTimeZone()
{
    ClockState& s = state();
    const QTimeZone system = QTimeZone::systemTimeZone();
    {
        QMutexLocker lock(&s.zoneLock);
        s.sinceZoneRead.start();
        if (system == s.systemZone)
            return;
        s.systemZone = system;
    }
    if (!s.zone.isValid())
        emit shared()->timeZoneChanged();
}

void Clock::setTimeZone(const QTimeZone& zone)
{
    state().zone = zone;
}

void Clock::setManual(qint64 startMSecs)
{
    ClockState& s = state();
    s.manual = true;
    s.manualMSecs = startMSecs;
}

void Clock::setSpeed(double factor)
{
    ClockState& s = state();
    const qint64 current = nowMSecs();
    s.manual = false;
    s.speed = factor > 0 ? factor : 1.0;
    s.baseMSecs = current;
    s.elapsed.start();
}

void Clock::reset()
{
    ClockState& s = state();
    s.manual = false;
    s.speed = 1.0;
}

bool Clock::isManual()
{
    return state().manual;
}

double Clock::speed()
{
    return state().speed;
}

void Clock::advance(qint64 msecs)
{
    ClockState& s = state();
    if (!s.manual)
        return;
    const qint64 target = s.manualMSecs + qMax<qint64>(0, msecs);
    // Fire timers one at a time in due order; a timer fired may schedule new
    // ones that also fall inside the step.
    while (Timer* next = Timer::nextManualDue(target)) {
        if (next->m_dueMSecs > s.manualMSecs)
            s.manualMSecs = next->m_dueMSecs;
        Timer::fireManual(next);
    }
    s.manualMSecs = target;
}

} // namespace platform
