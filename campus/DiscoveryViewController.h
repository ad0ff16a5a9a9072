#pragma once

#include "platform/ui/kernel/ViewController.h"
#include "platform/ui/navigation/BarButtonItem.h"

#include <QPointer>

// The discovery tab (grouped list of the student's services, which comes
// with the campus subsystem). The tab shell shows its add-service button
// while the tab is selected.
class DiscoveryViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(platform::BarButtonItem* rightBarButtonItem READ rightBarButtonItem)
public:
    explicit DiscoveryViewController(QObject* parent = nullptr);

    platform::BarButtonItem* rightBarButtonItem();

protected:
    void viewDidLoad() override;

private:
    void addApp();
    QPointer<platform::BarButtonItem> m_rightBarButtonItem;
};
