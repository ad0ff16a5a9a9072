/*
 * Pixel deltas pass through unchanged. Otherwise each 120 angle units scroll wheelScrollLines
 * times 20 points, so 3 lines give 60 per notch.
 */
#include "platform/ui/scrolling/WheelScroll.h"

#include <QApplication>
#include <QWheelEvent>

namespace platform {

QPointF wheelScrollDistance(const QWheelEvent* event)
{
    if (!event->pixelDelta().isNull())
        return QPointF(event->pixelDelta());
    const double perNotch = QApplication::wheelScrollLines() * kWheelPointsPerLine;
    return QPointF(event->angleDelta()) / 120.0 * perNotch;
}

} // namespace platform
