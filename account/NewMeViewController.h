#pragma once

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

// The "me" tab. It owns the scan button that the tab shell shows while the
// notice tab is selected; the rest comes with the account subsystem.
class NewMeViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(platform::BarButtonItem* rightBarButtonItem READ rightBarButtonItem)
public:
    explicit NewMeViewController(QObject* parent = nullptr);

    platform::BarButtonItem* rightBarButtonItem();
    void scanWithQQStyle();

protected:
    void viewDidLoad() override;

private:
    QPointer<platform::BarButtonItem> m_rightBarButtonItem;
};
