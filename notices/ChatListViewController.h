#pragma once

#include "platform/ui/ViewController.h"

// The notice tab. The tab shell creates it plainly and uses only its tab
// item; the group list comes with the notices subsystem.
class ChatListViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit ChatListViewController(QObject* parent = nullptr);

protected:
    void viewDidLoad() override;
};
