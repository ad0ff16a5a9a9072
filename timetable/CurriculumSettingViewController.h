#pragma once

#include "platform/ui/scrolling/TableViewController.h"

// The class-reminder settings; its rows come with a later change.
class CurriculumSettingViewController : public platform::TableViewController {
    Q_OBJECT
public:
    explicit CurriculumSettingViewController(platform::TableViewStyle style = platform::TableViewStyle::Grouped,
                                             QObject* parent = nullptr);
};
