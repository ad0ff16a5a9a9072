/*
 * Wraps a Slider that fills the whole view, ranged from 1 to a maximum set later, and forwards
 * each value change to the stored block.
 */
#include "platform/services/ScanVideoZoomView.h"

#include "platform/ui/controls/Slider.h"

namespace platform {

ScanVideoZoomView::ScanVideoZoomView(QWidget* parent) : View(parent), m_slider(new Slider(this))
{
    setBackgroundColor(Qt::transparent);
    // The maximum starts at 1, so the slider cannot move until setMaximunValue raises it.
    m_slider->setMinimumValue(1);
    m_slider->setMaximumValue(1);
    m_slider->setValue(1);
    m_slider->setAccessibleName(QStringLiteral("缩放"));
    // Reached by Tab too; the arrow keys then move it.
    m_slider->setFocusPolicy(Qt::StrongFocus);
    // A change made while no block is set is dropped.
    connect(m_slider, &Slider::valueChanged, this, [this](double value) {
        if (m_block)
            m_block(value);
    });
}

void ScanVideoZoomView::setMaximunValue(double maximum)
{
    m_slider->setMaximumValue(maximum);
}

double ScanVideoZoomView::maximunValue() const
{
    return m_slider->maximumValue();
}

void ScanVideoZoomView::resizeEvent(QResizeEvent* event)
{
    View::resizeEvent(event);
    m_slider->setGeometry(rect());
}

} // namespace platform
