/*
 * A long press is armed by a timer from the press: if it fires while the recogniser is still
 * Possible, the gesture begins, then every move is a change and the release ends it. Moving more
 * than allowableMovement from the press before then fails it, and so does a release before the
 * time is up. Every way out of a touch (release, cancel, reset, destruction) stops the timer, so
 * none is left armed for a finished touch.
 */
#include "platform/ui/gestures/LongPressGestureRecognizer.h"

#include "platform/foundation/Timer.h"

#include <QLineF>

namespace platform {

LongPressGestureRecognizer::~LongPressGestureRecognizer()
{
    stopTimer();
}

void LongPressGestureRecognizer::stopTimer()
{
    if (m_timer)
        m_timer->invalidate();
    m_timer = nullptr;
}

void LongPressGestureRecognizer::touchesBegan(const QPointF&)
{
    // Drops a timer left from an earlier touch before arming the new one.
    stopTimer();
    m_timer = after(m_duration, this, [this] {
        // Cleared first: the timer has fired, so a later stopTimer has nothing to invalidate.
        m_timer = nullptr;
        // If the recogniser has meanwhile failed or been cancelled, the expiry changes nothing.
        if (state() == State::Possible)
            setState(State::Began);
    });
}

void LongPressGestureRecognizer::touchesMoved(const QPointF& global)
{
    if (state() == State::Possible) {
        // From a press at (0,0), a move to (8,7) is about 10.6 away and fails with the default 10;
        // a move to (6,8) is exactly 10 and stays Possible.
        if (QLineF(startLocation(), global).length() > m_allowableMovement) {
            stopTimer();
            setState(State::Failed);
        }
    } else if (isContinuousState(state())) {
        setState(State::Changed);
    }
}

void LongPressGestureRecognizer::touchesEnded(const QPointF&)
{
    stopTimer();
    // A release before the timer fired finds the recogniser Possible, so it fails.
    if (isContinuousState(state()))
        setState(State::Ended);
    else if (state() == State::Possible)
        setState(State::Failed);
}

void LongPressGestureRecognizer::touchesCancelled()
{
    stopTimer();
}

void LongPressGestureRecognizer::reset()
{
    stopTimer();
}

} // namespace platform
