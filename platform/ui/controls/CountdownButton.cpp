/*
 * startCountDownWithSecond stops any running timer, resets both counts and ticks once a second.
 * Each tick decrements the count and retitles through the changing callback; at zero it stops,
 * retitles through the finished callback and emits finished.
 */
#include "platform/ui/controls/CountdownButton.h"

#include "platform/foundation/Timer.h"

namespace platform {

CountdownButton::CountdownButton(Type type, QWidget* parent) : Button(type, parent)
{
}

void CountdownButton::applyTitle(const QString& title)
{
    setTitle(title, Normal);
    setTitle(title, Disabled);
}

void CountdownButton::startCountDownWithSecond(int seconds)
{
    stopCountDown();
    m_total = seconds;
    m_left = seconds;
    // Zero or negative seconds start no timer and never emit finished.
    if (seconds <= 0)
        return;
    m_timer = every(1.0, this, [this] { tick(); }).data();
}

void CountdownButton::stopCountDown()
{
    if (auto* t = qobject_cast<Timer*>(m_timer.data()))
        t->invalidate();
    m_timer = nullptr;
}

void CountdownButton::tick()
{
    // Starting with 3 gives titles for 2, then 1, then the finished title with 3.
    --m_left;
    if (m_left > 0) {
        if (m_changing)
            applyTitle(m_changing(this, m_left));
        return;
    }
    stopCountDown();
    if (m_finished)
        applyTitle(m_finished(this, m_total));
    emit finished();
}

} // namespace platform
