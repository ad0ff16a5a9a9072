/*
 * Installs the app's view-controller hooks and navigation bar style, then returns a white, tinted
 * key window rooted in a navigation controller around a new HomePageController. The caller owns
 * the window.
 */
#include "campus/FixedHomeHost.h"

#include "campus/HomePageController.h"
#include "core/AppDelegate.h"
#include "core/GVGlobalConfig.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/navigation/NavigationController.h"

std::unique_ptr<platform::Window> FixedHomeHost::show()
{
    AppDelegate::installViewControllerHooks();
    AppDelegate::initialNavigationBar();
    auto window = std::make_unique<platform::Window>();
    window->setBackgroundColor(Qt::white);
    window->setTintColor(GVGlobalConfig::colorWithHexString(QStringLiteral("#2dc5ff")));
    window->makeKeyAndVisible();
    window->setRootViewController(new platform::NavigationController(new HomePageController));
    return window;
}
