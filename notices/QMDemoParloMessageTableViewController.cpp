#include "notices/QMDemoParloMessageTableViewController.h"

#include "notices/QMDemoParloMessageTableViewControllerDelegate.h"
#include "platform/ui/kernel/View.h"

QMDemoParloMessageTableViewController::QMDemoParloMessageTableViewController(const QString& fromId,
                                                                             QObject* parent)
    : platform::ViewController(parent), m_fromId(fromId)
{
}

QMDemoParloMessageTableViewController::QMDemoParloMessageTableViewController(const QString& fromId,
                                                                             bool dontHaveUnreadCound,
                                                                             QObject* parent)
    : platform::ViewController(parent), m_fromId(fromId), m_dontHaveUnreadCound(dontHaveUnreadCound)
{
}

void QMDemoParloMessageTableViewController::setVcDelegate(QMDemoParloMessageTableViewControllerDelegate* delegate)
{
    m_delegate = delegate;
    m_delegateObject = dynamic_cast<QObject*>(delegate);
    m_delegateIsObject = !m_delegateObject.isNull();
}

QMDemoParloMessageTableViewControllerDelegate* QMDemoParloMessageTableViewController::vcDelegate() const
{
    if (m_delegateIsObject && !m_delegateObject)
        return nullptr;
    return m_delegate;
}

void QMDemoParloMessageTableViewController::viewDidLoad()
{
    view()->setBackgroundColor(QColor(0xeb, 0xeb, 0xeb));
}
