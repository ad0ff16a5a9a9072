/*
 * Paints the track over the whole widget, then the tint over the left fraction given by the
 * progress, which is clamped to 0..1.
 */
#include "platform/ui/controls/ProgressView.h"

#include <QPainter>

namespace platform {

ProgressView::ProgressView(QWidget* parent) : QWidget(parent)
{
    resize(100, 2);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ProgressView::setProgress(double progress, bool)
{
    m_progress = qBound(0.0, progress, 1.0);
    update();
}

void ProgressView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_track);
    p.fillRect(QRectF(0, 0, width() * m_progress, height()), m_tint);
}

} // namespace platform
