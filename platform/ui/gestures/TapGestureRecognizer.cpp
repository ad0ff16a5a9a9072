/*
 * A tap is discrete: it goes from Possible straight to Ended on release, unless a move beyond
 * allowableMovement failed it first.
 */
#include "platform/ui/gestures/TapGestureRecognizer.h"

#include <QLineF>

namespace platform {

void TapGestureRecognizer::touchesMoved(const QPointF& global)
{
    if (state() == State::Possible && QLineF(startLocation(), global).length() > m_allowableMovement)
        setState(State::Failed);
}

void TapGestureRecognizer::touchesEnded(const QPointF&)
{
    if (state() == State::Possible)
        setState(State::Ended);
}

} // namespace platform
