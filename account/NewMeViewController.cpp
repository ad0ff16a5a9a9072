#include "account/NewMeViewController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"

NewMeViewController::NewMeViewController(QObject* parent) : platform::ViewController(parent) {}

platform::BarButtonItem* NewMeViewController::rightBarButtonItem()
{
    if (!m_rightBarButtonItem) {
        m_rightBarButtonItem = new platform::BarButtonItem(platform::Image::named(QStringLiteral("q_code")),
                                                           [this] { scanWithQQStyle(); }, this);
        m_rightBarButtonItem->setAccessibilityLabel(QStringLiteral("扫一扫"));
    }
    return m_rightBarButtonItem;
}

void NewMeViewController::scanWithQQStyle()
{
    // The scanner arrives with the scanner subsystem.
    platform::ViewController* scanner = createByName(QStringLiteral("SubZNPScanViewController"));
    if (!scanner)
        return;
    platform::NavigationController* nav = navigationController();
    if (!nav && parentViewController())
        nav = parentViewController()->navigationController();
    if (nav)
        nav->pushViewController(scanner, true);
    else
        delete scanner;
}

void NewMeViewController::viewDidLoad()
{
    view()->setBackgroundColor(QColor(0xef, 0xef, 0xf4));
}
