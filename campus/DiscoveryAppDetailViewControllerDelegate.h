#pragma once

// Told after a service has been added to or stopped on the student's list.
class DiscoveryAppDetailViewControllerDelegate {
public:
    virtual ~DiscoveryAppDetailViewControllerDelegate() = default;
    virtual void appStatusChanged() {}
};

class QObject;

// The delegate behind a weakly held object, or none.
DiscoveryAppDetailViewControllerDelegate* discoveryDelegateOf(QObject* object);
