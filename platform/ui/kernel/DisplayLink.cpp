#include "platform/ui/kernel/DisplayLink.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Timer.h"

namespace platform {

namespace {

qint64 dueMSecs(qint64 start, qint64 frame)
{
    return start + (frame * 1000 + DisplayLink::kFramesPerSecond - 1) / DisplayLink::kFramesPerSecond;
}

}

QPointer<DisplayLink> DisplayLink::create(QObject* context, Callback callback)
{
    return new DisplayLink(context, std::move(callback));
}

DisplayLink::DisplayLink(QObject* context, Callback callback)
    : QObject(context), m_callback(std::move(callback))
{
    m_startMSecs = Clock::nowMSecs();
    m_timestamp = Clock::now();
    scheduleNext();
}

void DisplayLink::scheduleNext()
{
    if (m_timer)
        m_timer->invalidate();
    m_timer = nullptr;
    if (!m_valid || m_paused)
        return;
    const qint64 now = Clock::nowMSecs();
    if (!Clock::isManual()) {
        // Frames the app missed are not made up for.
        while (dueMSecs(m_startMSecs, m_nextFrame) <= now)
            ++m_nextFrame;
    }
    const qint64 wait = qMax<qint64>(0, dueMSecs(m_startMSecs, m_nextFrame) - now);
    // A quarter millisecond on top keeps the whole milliseconds exact when
    // the timer turns seconds back into milliseconds.
    m_timer = after((wait + 0.25) / 1000.0, this, [this] { frame(); });
}

void DisplayLink::frame()
{
    m_timer = nullptr;
    if (!m_valid || m_paused)
        return;
    ++m_nextFrame;
    ++m_frames;
    m_timestamp = Clock::now();
    QPointer<DisplayLink> self(this);
    if (m_callback)
        m_callback(this);
    if (self)
        scheduleNext();
}

void DisplayLink::setPaused(bool paused)
{
    if (m_paused == paused || !m_valid)
        return;
    m_paused = paused;
    if (paused) {
        if (m_timer)
            m_timer->invalidate();
        m_timer = nullptr;
        return;
    }
    // Frames go on from now, on the same 60-a-second grid.
    m_startMSecs = Clock::nowMSecs();
    m_nextFrame = 1;
    scheduleNext();
}

void DisplayLink::invalidate()
{
    if (!m_valid)
        return;
    m_valid = false;
    if (m_timer)
        m_timer->invalidate();
    m_timer = nullptr;
    deleteLater();
}

} // namespace platform
