/*
 * Builds a one-pixel image filled with a single colour.
 */
#include "core/UIColorUtil.h"

#include <QPixmap>

platform::Image UIColorUtil::color2Image(const QColor& color)
{
    QPixmap pixmap(1, 1);
    pixmap.setDevicePixelRatio(1.0);
    pixmap.fill(color);
    return platform::Image(pixmap);
}
