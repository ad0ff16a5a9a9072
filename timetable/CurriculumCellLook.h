#pragma once

#include "core/UIColorUtil.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/kernel/View.h"

// What the timetable's lists share: clear section headers and footers, and
// the #f2f2f2 background of a pressed row.
namespace curriculum {

inline QWidget* clearView()
{
    auto* view = new platform::View;
    view->setBackgroundColor(Qt::transparent);
    return view;
}

inline QWidget* selectedBackgroundView()
{
    auto* view = new platform::ImageView;
    view->setImage(UIColorUtil::color2Image(QColor(242, 242, 242)));
    return view;
}

} // namespace curriculum
