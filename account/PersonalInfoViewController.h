#pragma once

#include "platform/ui/scrolling/TableViewController.h"

// The student's personal information; a titled grouped list until the form
// arrives.
class PersonalInfoViewController : public platform::TableViewController {
    Q_OBJECT
public:
    explicit PersonalInfoViewController(QObject* parent = nullptr)
        : platform::TableViewController(platform::TableViewStyle::Grouped, parent) {}

protected:
    void viewDidLoad() override { setTitle(QStringLiteral("个人信息")); }
};
