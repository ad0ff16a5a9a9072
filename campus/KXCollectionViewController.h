#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

// The campus tab. The tab shell shows its titleLabel (the school name) as
// the bar's title view while the tab is selected; the grid comes with the
// campus subsystem.
class KXCollectionViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(platform::Label* titleLabel READ titleLabel)
public:
    explicit KXCollectionViewController(QObject* parent = nullptr);

    platform::Label* titleLabel();

protected:
    void viewDidLoad() override;

private:
    QPointer<platform::Label> m_titleLabel;
};
