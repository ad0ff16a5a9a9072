/*
 * The translation is the current point minus an origin that starts at the press; setTranslation
 * moves the origin instead of the point. The pan begins once the pointer is at least
 * minimumDistance from the press, and a release before that fails it.
 */
#include "platform/ui/gestures/PanGestureRecognizer.h"

#include <QLineF>

namespace platform {

QPointF PanGestureRecognizer::translationInView(const QWidget*) const
{
    // Views are not scaled against each other: a delta is the same in all.
    return currentLocation() - m_origin;
}

void PanGestureRecognizer::setTranslation(const QPointF& translation, const QWidget*)
{
    // With the pointer at (50,40), setTranslation((0,0)) puts the origin at (50,40); a move to
    // (53,40) then reads (3,0).
    m_origin = currentLocation() - translation;
}

void PanGestureRecognizer::touchesBegan(const QPointF& global)
{
    m_origin = global;
}

void PanGestureRecognizer::touchesMoved(const QPointF& global)
{
    if (state() == State::Possible) {
        // Greater or equal: from (0,0), a move to (6,8) is exactly 10 and begins with the default.
        if (QLineF(startLocation(), global).length() >= m_minimumDistance)
            setState(State::Began);
    } else if (isContinuousState(state())) {
        setState(State::Changed);
    }
}

void PanGestureRecognizer::touchesEnded(const QPointF&)
{
    // A release that never reached the distance finds it Possible and fails it.
    if (isContinuousState(state()))
        setState(State::Ended);
    else if (state() == State::Possible)
        setState(State::Failed);
}

} // namespace platform
