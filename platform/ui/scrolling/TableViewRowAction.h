#pragma once

#include "platform/ui/scrolling/IndexPath.h"

#include <QColor>
#include <QString>
#include <functional>

// The one button a row shows when swiped to the left. An action without a
// title means the row does not swipe. The handler gets the row's index path
// at the moment of the tap.
namespace platform {

struct TableViewRowAction {
    QString title;
    QColor backgroundColor{255, 59, 48};
    std::function<void(const IndexPath&)> handler;

    bool isNull() const { return title.isEmpty(); }
};

} // namespace platform
