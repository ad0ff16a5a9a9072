/*
 * Base for the account flows' screens. On load it gives its navigation item an untitled back item.
 * On each appearance it shows the navigation bar again, animated like the transition, even if an
 * earlier screen hid it.
 */
#include "account/AccountStepViewController.h"

#include "core/GVGlobalConfig.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"

AccountStepViewController::AccountStepViewController(QObject* parent) : platform::ViewController(parent) {}

void AccountStepViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    navigationItem()->setBackBarButtonItem(GVGlobalConfig::createBarButtonItemWithTitle(QString(), nullptr, {}));
}

void AccountStepViewController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    if (platform::NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(false, animated);
}
