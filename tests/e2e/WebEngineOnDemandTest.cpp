#include "AppFixture.h"

#include "account/NewMeViewController.h"
#include "core/MainViewController.h"
#include "platform/services/ScanResult.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebViewLoader.h"
#include "platform/ui/Window.h"

#include <QFile>
#include <QWidget>
#include <gtest/gtest.h>

using platform::TestDriver;

namespace {

// Whether the browser engine's library is mapped into this process.
bool webEngineMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return true;   // cannot tell: fail the checks below rather than pass them
    return maps.readAll().contains("libQt6WebEngineCore");
}

} // namespace

// The launch screen and the tab shell come up without the browser engine;
// it is loaded with the web library when the first web page opens.
TEST(WebEngineOnDemand, LoadedOnlyOnceAWebPageOpens)
{
    AppFixture f;
    ASSERT_TRUE(f.loginThroughApi());
    f.launch();
    ASSERT_TRUE(f.window());
    TestDriver::processEvents();
    EXPECT_FALSE(webEngineMapped()) << "after the launch screen";

    f.advance(4.0);
    auto* shell = qobject_cast<MainViewController*>(f.rootScreen());
    ASSERT_TRUE(shell);
    TestDriver::processEvents();
    EXPECT_FALSE(webEngineMapped()) << "after the tab shell";
    EXPECT_FALSE(platform::WebViewLoader::isLoaded());

    // The me tab, chosen through the tab bar.
    QWidget* bar = shell->tabBar();
    ASSERT_TRUE(TestDriver::tapAt(f.window(), bar->mapTo(f.window(), QPoint(bar->width() * 7 / 8, bar->height() / 2))));
    TestDriver::processEvents();
    auto* tab = qobject_cast<NewMeViewController*>(shell->viewControllers().value(3));
    ASSERT_TRUE(tab);
    EXPECT_FALSE(webEngineMapped()) << "after the me tab";

    // A scanned web address (the scanner's answer given directly: no camera
    // here) opens the web screen.
    tab->scanSuccResult(ScanResult{f.servers().campusBaseUrl() + "/web/title.html", {}, {}});
    TestDriver::processEvents();
    platform::NavigationController* nav = f.rootNavigation();
    ASSERT_TRUE(nav);
    platform::ViewController* web = nav->topViewController();
    ASSERT_TRUE(web);
    EXPECT_EQ(web->className(), "KXWebJsbridgeQzWebViewController");
    EXPECT_TRUE(platform::WebViewLoader::isLoaded());
    EXPECT_TRUE(webEngineMapped());
    // And the page it shows loads.
    EXPECT_TRUE(TestDriver::waitUntil([&] { return !web->title().isEmpty(); }, 30000)) << "no page title";
}
