#pragma once

#include "platform/ui/kernel/Image.h"

#include <QColor>

// Colour helpers shared by the screens.
class UIColorUtil {
public:
    // A 1x1 image (one point at scale 1) filled with the colour.
    static platform::Image color2Image(const QColor& color);
};
