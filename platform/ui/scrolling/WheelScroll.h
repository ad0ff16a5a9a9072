#pragma once

#include <QPointF>

class QWheelEvent;

// The mouse wheel and the touchpad scroll what a drag scrolls. This is how
// far one wheel event moves the content, in points, as a drag of that length
// would (positive: the content follows a drag down or right, so the offset
// falls). A touchpad reports the distance itself; a wheel notch is the
// desktop's lines per notch at 20 points a line.
namespace platform {

constexpr double kWheelPointsPerLine = 20;

QPointF wheelScrollDistance(const QWheelEvent* event);

} // namespace platform
