/*
 * Builds a sample screen: a navigation controller around a four-tab TabBarController with a badge,
 * a label and an alert. It checks the bar colour at one pixel, then renders the window to a PNG
 * whose pixel size must equal the window's size times its device pixel ratio. Shared Appearance
 * values and the view-did-load hook are global, so they are set before any screen is built and
 * cleared at the end.
 */
#include <gtest/gtest.h>

#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Appearance.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/navigation/TabBarController.h"
#include "platform/ui/navigation/TabBarItem.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/testing/TestDriver.h"

#include <QDir>

using namespace platform;

// A sample screen with a navigation bar, a Chinese title, a tab bar and an
// alert, rendered to build/screens/sample.png for a person to look at.
TEST(ScreenshotTest, SampleScreenRendersChineseText)
{
    Appearance::shared().navigationBarColor = QColor("#22b9f4");
    Appearance::shared().navigationTitleColor = Qt::white;
    Appearance::shared().tabBarSelectedTitleColor = QColor("#22b9f4");
    Window window;
    window.setTintColor(QColor("#2dc5ff"));
    window.makeKeyAndVisible();
    // Runs for each view controller that loads, keeping its view from extending under the bars.
    ViewController::addViewDidLoadHook(
        [](ViewController* vc) { vc->setEdgesForExtendedLayout(ViewController::RectEdgeNone); });
    auto* tabs = new TabBarController;
    QList<ViewController*> screens;
    for (const QString& t : {QString("通知"), QString("校园"), QString("发现"), QString("我")}) {
        auto* vc = new ViewController;
        vc->setTitle(t);
        screens << vc;
    }
    screens[0]->tabBarItem()->setBadgeValue("3");
    tabs->setViewControllers(screens);
    auto* label = new Label("欢迎使用校园助手", screens[0]->view());
    label->setGeometry(20, 40, 335, 30);
    tabs->navigationItem()->setTitle("通知");
    window.setRootViewController(new NavigationController(tabs));
    TestDriver::processEvents();
    // The bar colour fills the top of the window under the status bar text.
    EXPECT_EQ(window.grab().toImage().pixelColor(5, 40).name(), QColor("#22b9f4").name());
    AlertView::showWithTitle("确定退出?", "", "取消", {"退出"});
    // The output folder comes from CAMPUS_SCREENS_DIR when it is set, and otherwise is screens
    // under the current directory.
    const QString out = qEnvironmentVariable("CAMPUS_SCREENS_DIR", QDir::currentPath() + "/screens");
    ASSERT_TRUE(TestDriver::render(&window, out + "/sample.png"));
    const QImage img(out + "/sample.png");
    EXPECT_EQ(img.size(), QSize(375, 667) * window.devicePixelRatio());
    ViewController::clearViewDidLoadHooks();
    Appearance::reset();
}
