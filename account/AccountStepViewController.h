#pragma once

#include "platform/ui/kernel/ViewController.h"

// A step of the account flows: shown under the navigation bar, and what it
// pushes goes back by an untitled item.
class AccountStepViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit AccountStepViewController(QObject* parent = nullptr);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
};
