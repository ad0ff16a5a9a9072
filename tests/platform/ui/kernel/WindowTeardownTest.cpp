#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/kernel/Keyboard.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/testing/TestDriver.h"

#include <QApplication>
#include <QObject>
#include <QRectF>

using namespace platform;

// Destroying a window removes its views, which moves the focus; the handlers
// that run then (the keyboard's among them) must not find the dying window
// as the key window, nor ask it for its size.
TEST(WindowTeardown, TheDyingWindowIsNoLongerTheKeyWindow)
{
    Window::setDefaultSize(QSize(375, 667));
    auto* window = new Window(QSize(320, 568));
    window->makeKeyAndVisible();
    auto* field = new TextField(window);
    field->setGeometry(20, 100, 200, 30);
    field->show();
    ASSERT_TRUE(TestDriver::tap(field));
    ASSERT_TRUE(Keyboard::isVisible());
    ASSERT_EQ(Window::keyWindow(), window);

    QList<bool> dyingWindowWasKey;
    QObject watcher;
    QObject::connect(qApp, &QApplication::focusChanged, &watcher,
                     [&] { dyingWindowWasKey << (Window::keyWindow() == window); });
    QList<QRectF> hideFrames;
    NotificationCenter::defaultCenter().addObserver(&watcher, Keyboard::WillHideNotification,
                                                    [&](const Notification& n) {
                                                        hideFrames << n.userInfo.value(Keyboard::FrameEndUserInfoKey).toRectF();
                                                    });
    delete window;

    ASSERT_FALSE(dyingWindowWasKey.isEmpty());
    EXPECT_FALSE(dyingWindowWasKey.contains(true));
    EXPECT_EQ(Window::keyWindow(), nullptr);
    // With no key window the keyboard leaves by the default screen size.
    ASSERT_EQ(hideFrames.size(), 1);
    EXPECT_EQ(hideFrames.first(), QRectF(0, 667, 375, Keyboard::kHeight));
}
