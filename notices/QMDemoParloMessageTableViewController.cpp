#include "notices/QMDemoParloMessageTableViewController.h"

#include "platform/ui/View.h"

QMDemoParloMessageTableViewController::QMDemoParloMessageTableViewController(const QString& fromId,
                                                                             QObject* parent)
    : platform::ViewController(parent), m_fromId(fromId)
{
}

void QMDemoParloMessageTableViewController::viewDidLoad()
{
    view()->setBackgroundColor(QColor(0xeb, 0xeb, 0xeb));
}
