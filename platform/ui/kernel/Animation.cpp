/*
 * run either finishes at once, when animations are off or the duration is not positive, or makes
 * an Animation parented to the context that steps progress from the app's clock on a timer.
 * finishNow is the one way out: it stops the timer, steps to 1, schedules its own deletion and
 * then runs the completion. The on/off flag is shared by the whole process.
 */
#include "platform/ui/kernel/Animation.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Timer.h"

#include <QGuiApplication>

namespace platform {

namespace {
// Three states: -1 undecided, 0 off, 1 on; setEnabled overrides the platform's choice.
int g_enabled = -1;   // -1: decide from the platform on first use
}

bool Animation::enabled()
{
    if (g_enabled < 0)
        g_enabled = QGuiApplication::platformName() == QLatin1String("offscreen") ? 0 : 1;
    return g_enabled == 1;
}

void Animation::setEnabled(bool on)
{
    g_enabled = on ? 1 : 0;
}

QPointer<Animation> Animation::run(QObject* context, double seconds,
                                   std::function<void(double)> step, std::function<void()> done)
{
    // A negative duration finishes at once as well; the caller then gets a null pointer.
    if (!enabled() || seconds <= 0) {
        if (step)
            step(1.0);
        if (done)
            done();
        return nullptr;
    }
    return new Animation(context, seconds, std::move(step), std::move(done));
}

Animation::Animation(QObject* context, double seconds, std::function<void(double)> step,
                     std::function<void()> done)
    : QObject(context), m_seconds(seconds), m_step(std::move(step)), m_done(std::move(done))
{
    m_startMSecs = Clock::nowMSecs();
    if (m_step)
        m_step(0.0);
    // Ticks are asked for every 1/60 s; progress comes from the clock, not from counting ticks.
    m_timer = every(1.0 / 60.0, this, [this] { tick(); }).data();
}

void Animation::tick()
{
    // For 0.25 s started at 1000 ms: at 1200 ms elapsed is 0.2 and the step gets 0.8; at 1250 ms
    // it finishes.
    const double elapsed = (Clock::nowMSecs() - m_startMSecs) / 1000.0;
    if (elapsed >= m_seconds) {
        finishNow();
        return;
    }
    if (m_step)
        m_step(elapsed / m_seconds);
}

void Animation::finishNow()
{
    // A second finishNow, whether from a late tick or from inside done, does nothing.
    if (!m_running)
        return;
    m_running = false;
    if (auto* t = qobject_cast<Timer*>(m_timer.data()))
        t->invalidate();
    if (m_step)
        m_step(1.0);
    // done is moved out so it runs once; deleteLater waits for the event loop, so this object is
    // still alive while done runs.
    auto done = std::move(m_done);
    deleteLater();
    if (done)
        done();
}

} // namespace platform
