#pragma once

#include "platform/ui/gestures/GestureRecognizer.h"

#include <QPointer>

// A press held minimumPressDuration seconds (on the app's clock) without
// moving further than allowableMovement points. It begins when the time is
// up, reports every move after that as a change, and ends with the release.
namespace platform {

class Timer;

class LongPressGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    using GestureRecognizer::GestureRecognizer;
    ~LongPressGestureRecognizer() override;

    double minimumPressDuration() const { return m_duration; }
    void setMinimumPressDuration(double seconds) { m_duration = seconds; }
    double allowableMovement() const { return m_allowableMovement; }
    void setAllowableMovement(double points) { m_allowableMovement = points; }

protected:
    void touchesBegan(const QPointF& global) override;
    void touchesMoved(const QPointF& global) override;
    void touchesEnded(const QPointF& global) override;
    void touchesCancelled() override;
    void reset() override;

private:
    void stopTimer();
    double m_duration = 0.5;
    double m_allowableMovement = 10;
    QPointer<Timer> m_timer;
};

} // namespace platform
