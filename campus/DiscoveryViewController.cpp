#include "campus/DiscoveryViewController.h"

#include "platform/ui/kernel/View.h"
#include "platform/ui/navigation/NavigationController.h"

DiscoveryViewController::DiscoveryViewController(QObject* parent) : platform::ViewController(parent) {}

platform::BarButtonItem* DiscoveryViewController::rightBarButtonItem()
{
    if (!m_rightBarButtonItem) {
        m_rightBarButtonItem = new platform::BarButtonItem(platform::Image::named(QStringLiteral("fxtianjia")),
                                                           [this] { addApp(); }, this);
        m_rightBarButtonItem->setAccessibilityLabel(QStringLiteral("添加服务"));
    }
    return m_rightBarButtonItem;
}

void DiscoveryViewController::addApp()
{
    // The add-service screen arrives with its own subsystem.
    platform::ViewController* add = createByName(QStringLiteral("DiscoveryAddAppViewController"));
    if (!add)
        return;
    add->setProperty("delegate", QVariant::fromValue(static_cast<QObject*>(this)));
    platform::NavigationController* nav = navigationController();
    if (!nav && parentViewController())
        nav = parentViewController()->navigationController();
    if (nav)
        nav->pushViewController(add, true);
    else
        delete add;
}

void DiscoveryViewController::viewDidLoad()
{
    view()->setBackgroundColor(QColor(0xef, 0xef, 0xf4));
}
