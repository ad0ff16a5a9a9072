#pragma once

#include <QColor>

// The phone's named colours that screens ask for by name.
namespace platform {

struct SystemColors {
    static QColor groupTableViewBackgroundColor() { return QColor(239, 239, 244); }
    static QColor lightGrayColor() { return QColor(170, 170, 170); }   // two thirds white
    static QColor darkGrayColor() { return QColor(85, 85, 85); }       // one third white
    static QColor redColor() { return QColor(255, 0, 0); }
};

} // namespace platform
