/*
 * Maps a real range onto QSlider's integer positions 0 to kSteps and reports only user changes
 * through its own valueChanged(double). Drags report straight from sliderMoved; keyboard and other
 * actions report through a queued call.
 */
#include "platform/ui/controls/Slider.h"

#include "platform/ui/accessibility/Accessibility.h"

namespace platform {

Slider::Slider(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    setRange(0, kSteps);
    setFocusPolicy(Qt::TabFocus);
    Accessibility::install();
    connect(this, &QSlider::sliderMoved, this, [this](int) { emit valueChanged(value()); });
    connect(this, &QSlider::actionTriggered, this, [this](int) {
        // actionTriggered fires before the action's new value is applied, so reading value() waits
        // for the event loop.
        QMetaObject::invokeMethod(this, [this] { emit valueChanged(value()); }, Qt::QueuedConnection);
    });
}

void Slider::setMinimumValue(double v)
{
    // Keeps the real value across the range change: 0.5 in 0..1 with a new minimum of 0.25 becomes
    // position (0.5 − 0.25) / 0.75 × 10000 = 3333.
    const double cur = value();
    m_min = v;
    setValue(cur);
}

void Slider::setMaximumValue(double v)
{
    const double cur = value();
    m_max = v;
    setValue(cur);
}

double Slider::value() const
{
    // Position 2500 in a 0..10 range gives 0 + 10 × 2500 / 10000 = 2.5.
    return m_min + (m_max - m_min) * QSlider::value() / double(kSteps);
}

void Slider::setValueFromUser(double v)
{
    const int before = QSlider::value();
    setValue(v);
    // Compared in integer positions, so a change smaller than one ten-thousandth of the span is
    // not reported.
    if (QSlider::value() != before)
        emit valueChanged(value());
}

void Slider::setValue(double v, bool)
{
    const double span = m_max - m_min;
    // Clamped to the range: 12 in 0..10 gives position 10000, and an empty or reversed range gives
    // position 0.
    const double t = span > 0 ? qBound(0.0, (v - m_min) / span, 1.0) : 0;
    QSlider::setValue(qRound(t * kSteps));
}

} // namespace platform
