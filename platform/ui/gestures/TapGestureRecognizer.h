#pragma once

#include "platform/ui/gestures/GestureRecognizer.h"

// A single tap: press and release without moving further than
// allowableMovement points (a touch that wanders off turns into a pan).
namespace platform {

class TapGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    using GestureRecognizer::GestureRecognizer;
    double allowableMovement() const { return m_allowableMovement; }
    void setAllowableMovement(double points) { m_allowableMovement = points; }

protected:
    void touchesMoved(const QPointF& global) override;
    void touchesEnded(const QPointF& global) override;

private:
    double m_allowableMovement = 10;
};

} // namespace platform
