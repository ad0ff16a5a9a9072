#pragma once

#include "platform/ui/gestures/GestureRecognizer.h"

// Follows the mouse while the button is down: begins once the pointer has
// moved minimumDistance points from the press, then reports every move.
// The translation is measured from the press, so what follows the pan
// stays under the pointer.
namespace platform {

class PanGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    using GestureRecognizer::GestureRecognizer;

    QPointF translationInView(const QWidget* view = nullptr) const;
    void setTranslation(const QPointF& translation, const QWidget* view = nullptr);
    double minimumDistance() const { return m_minimumDistance; }
    void setMinimumDistance(double points) { m_minimumDistance = points; }

protected:
    void touchesBegan(const QPointF& global) override;
    void touchesMoved(const QPointF& global) override;
    void touchesEnded(const QPointF& global) override;

private:
    double m_minimumDistance = 10;
    QPointF m_origin;       // global point that translation counts from
};

} // namespace platform
