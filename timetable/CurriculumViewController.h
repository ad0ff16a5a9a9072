#pragma once

#include "platform/ui/ViewController.h"

// The week timetable, opened by its class name; the grid comes with the
// timetable subsystem.
class CurriculumViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit CurriculumViewController(QObject* parent = nullptr);

    // The binding form's answer after a successful bind.
    Q_INVOKABLE void bindingSuccess() {}

protected:
    void viewDidLoad() override;
};
