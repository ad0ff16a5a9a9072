#pragma once

#include "platform/ui/kernel/Image.h"

#include <QColor>
#include <QFont>

// The app-wide look of bars and items, set once at start before any bar is
// built (bars read it when they are created and when they paint).
namespace platform {

struct Appearance {
    QColor navigationBarColor{QColor(0xf7, 0xf7, 0xf7)};
    QColor navigationItemTint{QColor(0x00, 0x7a, 0xff)};
    QFont navigationTitleFont;                         // default: bold 17
    QColor navigationTitleColor{Qt::black};
    Image navigationBackIndicator;                     // null: a drawn chevron
    Image navigationBarBackground;                     // drawn stretched over the bar
    bool navigationBarTranslucent = true;
    QColor tabBarSelectedTitleColor{QColor(0x00, 0x7a, 0xff)};
    QColor tabBarTitleColor{QColor(0x92, 0x92, 0x92)};
    QColor tabBarColor{QColor(0xf9, 0xf9, 0xf9)};

    static Appearance& shared();
    static void reset();
};

} // namespace platform
