// Opening a server-given address in the bridge web view.
#include "campus/CampusWebScreen.h"

#include "core/GVGlobalConfig.h"
#include "platform/ui/kernel/ViewController.h"
#include "platform/ui/kernel/WebViewLoader.h"
#include "platform/ui/navigation/NavigationController.h"

#include <QUrl>

bool pushBridgeWebScreen(platform::ViewController* from, const QString& address)
{
    platform::NavigationController* navigation = from ? from->navigationController() : nullptr;
    // Nothing is pushed, and false returned, when the screen has no navigation controller or the
    // address fails the global openable check.
    if (!navigation || !GVGlobalConfig::isOpenableWebUrl(address))
        return false;
    platform::ViewController* web =
        platform::WebViewLoader::createScreen(QStringLiteral("KXWebJsbridgeQzWebViewController"), QUrl(address));
    if (!web)
        return false;
    // Pushed with animation onto the caller's navigation stack.
    navigation->pushViewController(web, true);
    return true;
}
