#pragma once

#include <QString>

namespace platform { class ViewController; }

// What a notice conversation tells its opener (the notice tab): how many of
// the sender's notices a page reply marked as read.
class QMDemoParloMessageTableViewControllerDelegate {
public:
    virtual ~QMDemoParloMessageTableViewControllerDelegate() = default;
    virtual void viewController(platform::ViewController* viewController, const QString& fromId,
                                qint64 readCound) = 0;
};
