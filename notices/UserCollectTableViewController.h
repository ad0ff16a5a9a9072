#pragma once

#include "platform/ui/scrolling/TableViewController.h"

// The student's favourites; an empty grouped list until the list arrives.
class UserCollectTableViewController : public platform::TableViewController {
    Q_OBJECT
public:
    explicit UserCollectTableViewController(QObject* parent = nullptr)
        : platform::TableViewController(platform::TableViewStyle::Grouped, parent) {}

protected:
    void viewDidLoad() override { setTitle(QStringLiteral("收藏")); }
};
